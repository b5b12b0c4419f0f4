/*
 * Shows a talent's profile: a fixed header with the person and, below it, a paged table of their
 * posts. viewDidLoad builds the views, wires the list and then starts two independent requests for
 * the same userUid, so userUid must be set before the view loads. The person's reply goes to
 * setHeader, while loaded pages end up in ArrList, which both the cells and the row taps read by
 * row index.
 */
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsCell.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

// Scales a length from a 375-point-wide layout to the screen and rounds up: 192 stays 192 at a
// width of 375 and becomes 212 at 414 (211.968 before rounding).
double s(double n) { return std::ceil(ui::Screen::main().width * n / 375); }

}

void FNSkiingPersonalDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("达人主页");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F9FBFC"));
    const auto& screen = ui::Screen::main();
    const double W = screen.width;
    // Both dimensions must reach the limit for the larger offset: 390 by 844 starts at 88, while
    // 414 by 736 is wide enough but too short and starts at 64.
    const double top = screen.width >= 375 && screen.height >= 812 ? 88 : 64;

    personHeadView = ui::View::create({ 0, top, W, s(192) });
    personHeadView->setIdentifier("personHeadView");
    personHeadView->setBackgroundColor(ui::Color::clear());
    view()->addSubview(personHeadView);
    userIcon = ui::ImageView::create({ 20, 20, 84, 84 });
    userIcon->setIdentifier("userIcon");
    personHeadView->addSubview(userIcon);
    // Widths are what remains of the screen after the left offset and a 20-point right margin: at
    // 375 the name is 237 wide and ends at 355.
    userName = ui::Label::create({ 118, 26, W - 138, 26 });
    userName->setIdentifier("userName");
    userName->setFont(ui::Font::system(20, ui::FontWeight::Semibold));
    userName->setTextColor(colorWithHexString("#1D253D"));
    personHeadView->addSubview(userName);
    genderImg = ui::ImageView::create({ 118, 60, 16, 16 });
    genderImg->setIdentifier("genderImg");
    personHeadView->addSubview(genderImg);
    typeContentView = ui::View::create({ 142, 57, W - 162, 22 });
    typeContentView->setIdentifier("typeContentView");
    personHeadView->addSubview(typeContentView);
    userSignature = ui::Label::create({ 20, 118, W - 40, 40 });
    userSignature->setIdentifier("userSignature");
    userSignature->setNumberOfLines(2);
    userSignature->setFont(ui::Font::system(14));
    userSignature->setTextColor(colorWithHexString("#787C8B"));
    personHeadView->addSubview(userSignature);
    personDetaillsBtn = ui::Button::create(ui::ButtonType::Custom, { W - 100, 160, 80, 24 });
    personDetaillsBtn->setIdentifier("personDetaillsBtn");
    personDetaillsBtn->setTitle("详情");
    personDetaillsBtn->setImage(ui::Image::named("arrow_right"));
    personDetaillsBtn->setTitleColor(colorWithHexString("#787C8B"));
    // The title first, its picture 4 points to the right (measured, so the arrow never covers a
    // character).
    layoutButtonTitleImageEdgeInsetsWithStyle(*personDetaillsBtn, 0, 4);
    personHeadView->addSubview(personDetaillsBtn);

    const double tableTop = top + s(192);
    // The table takes the rest of the screen below the header. On a 375 by 812 screen it starts at
    // 280 and is 532 high.
    tableview = FNListKit::makeTable(*view(), { 0, tableTop, W, screen.height - tableTop }, this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const std::string uid = userUid;
    FNListKit::Wiring wiring;
    // The fetch captures nothing from the controller; the user it asks for comes in through the
    // filters set below.
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.serveRoleFindListAll(request.params(), std::move(done));
    };
    wiring.filters = core::Json { { "userUid", uid } };
    // The rows are put into ArrList, the same vector the table callbacks index, so it must not be
    // changed apart from the table's own updates.
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // Keeps the page's full data next to the rows, replaced with each page that loads.
    wiring.pageLoaded = [this](const core::Json& data) { model = FNTalentCenterListModel::fromJson(data); };
    loadList(std::move(wiring));
    // Returning here skips both the header request and the first refresh, so the screen stays
    // empty but its table is already wired.
    if (userUid.empty())
        return; // nobody to show
    apiClients().coach.userPersonaInfoFindOneTalent(core::Json { { "userUid", userUid } },
        core::whileAlive(this, [](FNSkiingPersonalDetailsVC& self, bool success, const core::Json& reply) {
            // A failed header request shows its message and leaves the header unfilled; the posts
            // load regardless, since the refresh below does not wait for this reply.
            if (self.toastRequestProblem(success, reply))
                return;
            self.setHeader(FNTalentPersonInfoModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
    m_pager->refresh();
}

void FNSkiingPersonalDetailsVC::setHeader(const FNTalentPersonInfoModel& person)
{
    hModel = person;
    userIcon->setImageWithURL(person.avatar, ui::Image::named("DefaultAvatar"));
    // Half of the icon's 84-point side, which together with the clipping makes the picture a
    // circle.
    userIcon->layer().cornerRadius = 42;
    userIcon->setClipsToBounds(true);
    // The general title from viewDidLoad stands until the person is known, then the name takes its
    // place.
    setTitle(person.name);
    userName->setText(person.name);
    genderImg->setImage(FNSexIcon(person.sex));
    FNFillServiceTypeTags(*typeContentView, person.roleType);
    userSignature->setText(person.signature);
}

std::shared_ptr<ui::TableViewCell> FNSkiingPersonalDetailsVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNSkiingPersonalDetailsCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // at() throws on a row outside the list instead of reading past its end, so the row count must
    // agree with ArrList.
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

void FNSkiingPersonalDetailsVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    // Only the post's id is handed over, not the loaded row, and it is set before the push so that
    // it is there when the details view loads.
    details->itemId = ArrList.at(static_cast<size_t>(path.row)).itemId;
    // Without a navigation controller there is nowhere to push, and the tap only clears the
    // selection.
    if (auto* navigation = navigationController())
        navigation->pushViewController(details, true);
}
