/*
 * Shows the user's ski records as a paged list filtered by resort name. The pager sends the
 * requests, and the wiring given to FNListKit delivers the rows to ArrList, from which the table
 * is filled. The search button, the return key, a pull-down and loading more each copy the field's
 * text into the pager's filters before they start a request. The views are built first, because
 * the pager is made from the table and the filters are read from the search field.
 */
#include "firna/skiing/FNMileageDiaryVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSearchCapsule.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/skiing/FNMileageDiaryCell.h"
#include "firna/snowmap/FNLightedSnowFieldVC.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

void FNMileageDiaryVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("里程日记");
    loadCustomViews();

    FNListKit::Wiring wiring;
    // Uses nothing of the screen, so it needs no whileAlive guard, unlike the callbacks below that
    // touch members.
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().skiing.requestuserSkiingRecordListWithParam(request.params(), std::move(done));
    };
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    wiring.pageLoaded = core::whileAlive(this, [](FNMileageDiaryVC& self, const core::Json& data) {
        self.model = FNUserSkiingRecordModel::fromJson(data);
    });
    // Does the work of refreshData except for ending the editing.
    wiring.pullDown = core::whileAlive(this, [](FNMileageDiaryVC& self) {
        self.takeSearchText();
        self.m_pager->refresh();
    });
    wiring.loadMore = core::whileAlive(this, &FNMileageDiaryVC::requestuserSkiingRecordListWithParam);
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    // The field is still empty here, so the first request carries no resort filter.
    refreshData();
}

void FNMileageDiaryVC::loadCustomViews()
{
    const double W = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    const ui::Font font = ui::Font::system(FNScaledFontSize(12));

    auto bar = ui::Button::create(ui::ButtonType::Custom);
    bar->setIdentifier("rightBarButton");
    bar->setImage(ui::Image::named("Mileage"));
    bar->setTitle(" 查看已点亮的雪场");
    bar->setTitleColor(colorWithHexString("#787C8B"));
    bar->titleLabel().setFont(font);
    bar->sizeToFit();
    bar->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](FNMileageDiaryVC& self, ui::Control&) {
        self.TouchrightBarButton();
    }));
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(bar));

    // Starts below the status bar and a 44-point navigation bar: with a status bar of 20 and a
    // scale of 1, at 20 + 44 + 6 = 70.
    const double top = DeviceUtils::StatusBarHeight() + 44 + s(6);
    auto search = FNSearchCapsule::make(*view(), top, "searchField", this);
    searchField = search.field;
    searchButton = search.button;
    searchButton->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(this, [](FNMileageDiaryVC& self, ui::Control&) {
        self.refreshData();
    }));
    auto capsule = search.box;

    // The list takes the rest of the view below the search capsule, so a change to the capsule's
    // place moves and resizes it too.
    const double listTop = capsule->frame().maxY() + s(8);
    tableview = ui::TableView::create(ui::Rect(0, listTop, W, view()->bounds().height() - listTop));
    tableview->setIdentifier("tableview");
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->setTableFooterView(ui::View::create());
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
}

// Before viewDidLoad has made the pager, the answer is 1.
int64_t FNMileageDiaryVC::page() const { return m_pager ? m_pager->page() : 1; }

void FNMileageDiaryVC::takeSearchText()
{
    const std::string& text = searchField->text();
    // An empty field sends an empty object, not an empty "snowResorts"; the text "万龙" sends {
    // "snowResorts": "万龙" }. Needs m_pager, so it may run only once viewDidLoad has made it.
    m_pager->setFilters(text.empty() ? core::Json::object() : core::Json { { "snowResorts", text } });
}

void FNMileageDiaryVC::refreshData()
{
    view()->endEditing(true);
    takeSearchText();
    m_pager->refresh();
}

void FNMileageDiaryVC::requestuserSkiingRecordListWithParam()
{
    takeSearchText();
    m_pager->loadMore();
}

bool FNMileageDiaryVC::textFieldShouldReturn(ui::TextField&)
{
    refreshData();
    return true;
}

std::shared_ptr<ui::TableViewCell> FNMileageDiaryVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMileageDiaryCell>(table);
    // The row is a valid index because numberOfRowsInSection reports the size of this same vector;
    // the table has to be reloaded whenever ArrList changes.
    cell->setModel(ArrList[static_cast<size_t>(path.row)]);
    // Row n's detail button answers to the tag n + 1 (the runner's @TAG).
    cell->setDetailTag(static_cast<int>(path.row + 1));
    return cell;
}

// Selecting a row only clears its highlight; the detail button does the opening.
void FNMileageDiaryVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }

void FNMileageDiaryVC::TouchrightBarButton()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNLightedSnowFieldVC>(), true);
}
