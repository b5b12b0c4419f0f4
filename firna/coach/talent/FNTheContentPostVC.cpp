/*
 * Lists the user's own posts, with a button below the list to write a new one. viewDidLoad
 * connects the pager to the request and to `ArrList`, which the table callbacks read, and then
 * starts the first load. A deletion and the "addNewTeachingList" notification both end in the same
 * reload, so the rows on screen come from the server and are not edited in place.
 */
#include "firna/coach/talent/FNTheContentPostVC.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTeachingAssistantPostsVC.h"
#include "firna/coach/talent/FNTheContentPostCell.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

void FNTheContentPostVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("我发布的内容");
    const auto& screen = ui::Screen::main();
    // The strip for the button is a fifth of the screen width plus the bottom safe distance. On a
    // 375 by 812 screen with a distance of 34 it is 75 + 34 = 109, so the table is 703 high and
    // the button, centred in the 75, starts at 703 + 13.5 = 716.5.
    const double strip = std::floor(0.2 * screen.width) + DeviceUtils::vg_safeDistanceBottom();
    tableview = FNListKit::makeTable(*view(), { 0, 0, screen.width, screen.height - strip }, this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    addButton = ui::Button::create(ui::ButtonType::Custom, { 15, screen.height - strip + (std::floor(0.2 * screen.width) - 48) / 2, screen.width - 30, 48 });
    addButton->setIdentifier("addButton");
    addButton->setTitle("发布内容");
    addButton->setTitleColor(ui::Color::whiteColor());
    addButton->setBackgroundColor(baseColor());
    addButton->layer().cornerRadius = 24;
    addButton->addTarget(this, &FNTheContentPostVC::TouchSave, ui::ControlEvent::TouchUpInside);
    view()->addSubview(addButton);

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.serveRoleFindList(request.params(), std::move(done));
    };
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    wiring.pageLoaded = [this](const core::Json& data) { model = FNExpertListModel::fromJson(data); };
    loadList(std::move(wiring));
    // The first load comes after loadList, so the fetch and the row target are already in place
    // when the reply arrives.
    m_pager->refresh();
    m_token = core::NotificationCenter::defaultCenter().addObserver("addNewTeachingList", [this](const core::Notification&) { addNewTeachingList(); });
}

void FNTheContentPostVC::addNewTeachingList() { refreshData(); }

void FNTheContentPostVC::TouchSave(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNTeachingAssistantPostsVC>(), true);
}

void FNTheContentPostVC::deletePost(int64_t itemId)
{
    apiClients().coach.serveRoleDeleted(core::Json { { "id", itemId } },
        core::whileAlive(this, [](FNTheContentPostVC& self, bool success, const core::Json& reply) {
            // A failed deletion leaves the list untouched, so the post stays visible and can be
            // tried again.
            if (self.toastRequestProblem(success, reply))
                return;
            self.addNewTeachingList();
        }));
}

std::shared_ptr<ui::TableViewCell> FNTheContentPostVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNTheContentPostCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // `at` throws on an index outside the list, so `ArrList` must still hold the rows that
    // numberOfRowsInSection reported.
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    // Set each time a cell is handed out. The cell calls it with its own post's id rather than a
    // row number, so the right post is deleted even if rows have moved since.
    cell->block = core::whileAlive(this, &FNTheContentPostVC::deletePost);
    return cell;
}
