/*
 * Runs a searchable, paged list whose details a subclass supplies through kind and bindPager.
 * viewDidLoad builds the search row and table, wires the pager and asks the first page. After that
 * the return key, a resort choice and a pull-down each change the two stored filters and go
 * through searchData, which hands them to the pager and refreshes. The selected state of the
 * resort button records whether the resort grid is open.
 */
#include "firna/assist/FNLobbyListPage.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNTextFit.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

// Before viewDidLoad there is no pager, so this reports page 1 and a hidden footer.
FNLobbyListPage::TestView FNLobbyListPage::testView() const
{
    return { m_pager ? m_pager->page() : 1, m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden };
}

void FNLobbyListPage::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const Kind k = kind();
    const double W = FNScreenWidth();
    const double font = FNScaledFontSize(15);

    tableHeadView = ui::View::create({ 0, 0, W, FNScaledLength(50) });
    tableHeadView->setIdentifier("tableHeadView");
    tableHeadView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(tableHeadView);
    const double rowHeight = tableHeadView->frame().height(), boxHeight = FNScaledLength(35);
    const double boxTop = (rowHeight - boxHeight) / 2;

    // At scale 1 and a screen width of 375 the field runs from 15 to 222; the button starts 10
    // further on at 232 and is 128 wide, which leaves 15 at the right.
    searchField = ui::TextField::create({ FNScaledLength(15), boxTop, W - FNScaledLength(15) - FNScaledLength(153), boxHeight });
    searchField->setIdentifier("searchField");
    searchField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    searchField->layer().cornerRadius = 6;
    searchField->setPlaceholder(k.placeholder);
    searchField->setFont(ui::Font::system(font));
    searchField->returnKeyType = ui::ReturnKeyType::Search;
    auto glassBox = ui::View::create({ 0, 0, FNScaledLength(40), FNScaledLength(35) });
    auto glass = ui::ImageView::create({ FNScaledLength(12), FNScaledLength(12), FNScaledLength(16), FNScaledLength(16) });
    glass->setImage(ui::Image::named("sousuo"));
    glassBox->addSubview(glass);
    searchField->leftView = glassBox;
    searchField->leftViewMode = ui::TextFieldViewMode::Always;
    searchField->setDelegate(this);
    tableHeadView->addSubview(searchField);

    const double buttonLeft = searchField->frame().maxX() + FNScaledLength(10);
    snowButton = ui::Button::create(ui::ButtonType::Custom, { buttonLeft, boxTop, W - FNScaledLength(15) - buttonLeft, boxHeight });
    snowButton->setIdentifier("snowButton");
    snowButton->setBackgroundColor(colorWithHexString("#F2F5F8"));
    snowButton->layer().cornerRadius = 6;
    snowButton->setTitleColor(colorWithHexString("#787C8B"));
    snowButton->titleLabel().setFont(ui::Font::system(font));
    snowButton->setImage(ui::Image::named("xiala2"));
    if (k.arrowTurns)
        snowButton->setImage(ui::Image::named("shangla"), ui::ControlState::Selected);
    snowButton->addTarget(this, &FNLobbyListPage::TouchSnowBtn, ui::ControlEvent::TouchUpInside);
    tableHeadView->addSubview(snowButton);
    setSnowTitle("雪场");

    const double top = tableHeadView->frame().maxY();
    // max keeps the height from going negative when the view is shorter than the search row.
    tableview = FNListKit::makeTable(*view(), { 0, top, W, std::max(0.0, view()->bounds().height() - top) }, this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));

    const ApiPath path = k.path;
    FNListKit::Wiring wiring;
    wiring.pageSize = k.pageSize;
    // The path is captured by value, because the closure is called after this method's locals are
    // gone.
    wiring.fetch = [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.send(path, request.params(), std::move(done));
    };
    wiring.pullDown = core::whileAlive(this, &FNLobbyListPage::pullDown);
    // The subclass adds its row handling to a wiring that already has page size, fetch and
    // pull-down. It must do so before the wiring is moved into the pager.
    bindPager(wiring);
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    searchData();
}

void FNLobbyListPage::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // The table fills the page below the search row.
    if (tableview) {
        const double top = tableHeadView->frame().maxY();
        tableview->setFrame({ 0, top, view()->bounds().width(), std::max(0.0, view()->bounds().height() - top) });
    }
}

core::Json FNLobbyListPage::filters() const
{
    // Both filters are texts; the resort id stays text ("12", not 12).
    return core::Json { { "name", searchName }, { kind().resortKey, snowId } };
}

void FNLobbyListPage::searchData()
{
    // The filters go in before the refresh, so that page 1 is already asked with them.
    m_pager->setFilters(filters());
    m_pager->refresh();
}

// Where the kind keeps the field, the typed text stays visible but no longer filters until return
// is pressed again.
void FNLobbyListPage::pullDown()
{
    searchName.clear();
    snowId.clear();
    setSnowTitle("雪场");
    if (kind().pullDownClearsField)
        searchField->setText("");
    searchData();
}

void FNLobbyListPage::addNodataViewHidden(bool hidden) { LPNoDataView::setHiddenInList(*tableview, hidden); }

bool FNLobbyListPage::textFieldShouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    // Typing alone asks nothing; the text becomes the filter here, and an empty one lifts it.
    searchName = field.text();
    searchData();
    return true;
}

void FNLobbyListPage::setSnowTitle(const std::string& title)
{
    // A long resort name gets a smaller type (down to 11 points), and one longer still is cut
    // with "…", so that the name and its arrow both stay inside the button, 5 points from its
    // sides.
    const auto arrow = snowButton->imageForState(ui::ControlState::Normal);
    // The 10 is 5 points at each side and the 4 is the gap also passed to the inset call below. A
    // 128-point button with a 12-point arrow leaves 102 for the title.
    const double room = snowButton->bounds().width() - 10 - 4 - (arrow ? arrow->size().width : 0);
    // Each call starts from the full size, so a short name after a long one is not left in small
    // type.
    double size = FNScaledFontSize(15);
    while (size > 11 && ui::TextMetrics::measure(title, ui::Font::system(size), 0).width > room)
        size -= 0.5;
    snowButton->titleLabel().setFont(ui::Font::system(size));
    snowButton->setTitle(FNTextFittingWidth(title, ui::Font::system(size), room));
    // Comes after the font and title are set, as the insets depend on their size.
    layoutButtonTitleImageEdgeInsetsWithStyle(*snowButton, 0, 4);
}

void FNLobbyListPage::TouchSnowBtn(ui::Button& sender)
{
    // Selected means open: the second tap only hides the grid and sends no request.
    sender.setSelected(!sender.isSelected());
    if (!sender.isSelected()) {
        if (snowView)
            snowView->setHidden(true);
        return;
    }
    const auto& screen = ui::Screen::main();
    FNSnowResortsView::showOver(snowView, *view(), { 0, DeviceUtils::StatusBarHeight() + 44, screen.width, screen.height }, core::weakOf(this),
        &FNLobbyListPage::chooseResort, &FNLobbyListPage::closeResortPicker);
}

void FNLobbyListPage::closeResortPicker()
{
    if (snowView)
        snowView->setHidden(true);
    // Without this reset the next tap would count as a closing one and the grid would stay hidden.
    snowButton->setSelected(false);
}

// Only the resort filter changes; searchName is left alone, so the two combine in the request.
void FNLobbyListPage::chooseResort(const FNSnowResortsInfoModel& resort)
{
    snowId = std::to_string(resort.itemId);
    setSnowTitle(resort.name);
    closeResortPicker();
    searchData();
}
