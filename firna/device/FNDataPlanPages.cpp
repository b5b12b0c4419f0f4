// The data-plan pages: management, recharge with its tiles, and the recharge history. Their
// content is fixed: nothing is requested, paid, read or stored.
#include "firna/device/FNDataRechargeVC.h"
#include "firna/device/FNTrafficManageVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <cmath>

namespace {

// Adds a button with 20-point side margins to the parent and returns it, so that the caller can
// attach its own handler in the same statement.
std::shared_ptr<ui::Button> pageButton(ui::View& parent, const std::string& id, const std::string& title, double y)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, y, FNScreenWidth() - 40, 50));
    button->setIdentifier(id);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(baseColor());
    button->layer().cornerRadius = 15;
    parent.addSubview(button);
    return button;
}

}

// --- Management

void FNTrafficManageVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The page may have been shown without a navigation controller, hence the check. The clear
    // image lets the page show through the bar.
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
    setTitle("流量管理");
    // The card and the buttons are all placed from this line: the card ends at top + 120, the
    // first button starts 20 below it, and each 50-point button leaves 15 points before the next,
    // hence steps of 65.
    const double top = DeviceUtils::StatusBarHeight() + 44 + 20;
    NoBindingView = ui::View::create(ui::Rect(15, top, FNScreenWidth() - 30, 120));
    NoBindingView->setBackgroundColor(ui::Color::whiteColor());
    NoBindingView->layer().cornerRadius = 15;
    view()->addSubview(NoBindingView);
    pageButton(*view(), "dataRechargeButton", "流量充值", top + 140)->addTarget(this, &FNTrafficManageVC::TouchToDataRecharge, ui::ControlEvent::TouchUpInside);
    pageButton(*view(), "historyButton", "历史充值记录", top + 205)->addTarget(this, &FNTrafficManageVC::TouchToViewHistory, ui::ControlEvent::TouchUpInside);
    pageButton(*view(), "rootButton", "返回首页", top + 270)->addTarget(this, &FNTrafficManageVC::TouchToRoot, ui::ControlEvent::TouchUpInside);
}

void FNTrafficManageVC::TouchToRoot(ui::Button&)
{
    // Both steps are needed: switching the tab alone would leave this page pushed on its
    // navigation stack. Each is skipped when its container is absent.
    if (auto* shell = tabBarController())
        shell->setSelectedIndex(0);
    if (auto* navigation = navigationController())
        navigation->popToRootViewController(true);
}

void FNTrafficManageVC::TouchToDataRecharge(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNDataRechargeVC>(), true);
}

void FNTrafficManageVC::TouchToViewHistory(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNHistoricalRechargeRecordsVC>(), true);
}

// --- Recharge

std::shared_ptr<FNSelectDataRechargeView> FNSelectDataRechargeView::initTitle(const std::string&, std::function<void(const std::string&)>)
{
    // Both arguments are ignored. updateUI has to run before the tile is handed out, because
    // setIsSelect uses the labels it creates.
    auto tile = std::make_shared<FNSelectDataRechargeView>();
    tile->updateUI();
    return tile;
}

void FNSelectDataRechargeView::updateUI()
{
    const double W = FNScreenWidth();
    // Sizes are fractions of the screen width, rounded up to whole points: a width of 390 gives a
    // tile of 110 by 90 and a gap of 9. FNDataRechargeVC::viewDidLoad repeats the first two
    // fractions for the tile's frame, so change them together.
    const double width = std::ceil(0.28 * W), height = std::ceil(0.229333 * W), gap = std::ceil(0.021333 * W);
    setBounds(ui::Rect(0, 0, width, height));
    auto label = [&](const std::string& id, const std::string& text, double size, ui::Color colour) {
        auto l = ui::Label::create();
        l->setIdentifier(id);
        l->setText(text);
        l->setFont(ui::Font::boldSystem(FNScaledFontSize(size)));
        l->setTextColor(colour);
        l->setTextAlignment(ui::TextAlignment::Center);
        // Fitting comes after the text and font are set, since the size depends on both, and
        // before the centring below, which reads the fitted heights.
        l->sizeToFit();
        addSubview(l);
        return l;
    };
    MoneyLabel = label("MoneyLabel", "19.99元", 14, colorWithHexString("#787C8B"));
    // The price goes in the middle first because the other two labels are placed from its edges,
    // one gap above and one gap below.
    MoneyLabel->setCenter(ui::Point { width / 2, height / 2 });
    SizeLabel = label("SizeLabel", "2G", 17, baseColor());
    SizeLabel->setCenter(ui::Point { width / 2, MoneyLabel->frame().minY() - gap - SizeLabel->frame().height() / 2 });
    TimeLabel = label("TimeLabel", "1年有效", 14, colorWithHexString("#787C8B"));
    TimeLabel->setCenter(ui::Point { width / 2, MoneyLabel->frame().maxY() + gap + TimeLabel->frame().height() / 2 });
    layer().cornerRadius = 8;
    layer().borderWidth = 1;
    layer().borderColor = colorWithHexString("#E6E6E6");
    setClipsToBounds(true);
}

// Repaints this tile alone: a selected one has a filled background, white texts and no border.
// Keeping a single tile selected is left to FNDataRechargeVC::touchUpInsideSelect.
void FNSelectDataRechargeView::setIsSelect(bool selected)
{
    isSelect = selected;
    layer().borderWidth = selected ? 0 : 1;
    setBackgroundColor(selected ? baseColor() : colorWithHexString("#FFFFFF"));
    SizeLabel->setTextColor(selected ? colorWithHexString("#FFFFFF") : baseColor());
    MoneyLabel->setTextColor(colorWithHexString(selected ? "#FFFFFF" : "#787C8B"));
    TimeLabel->setTextColor(colorWithHexString(selected ? "#FFFFFF" : "#787C8B"));
}

void FNDataRechargeVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("流量充值");
    // The list must hold just the tiles of the current RechargeView, because a tap walks through
    // it to clear the selection.
    ViewList.clear();
    const double W = FNScreenWidth();
    // Ten tiles, three a row, need four rows of 0.256 W each, and 0.170667 W is added below them.
    // A width of 390 gives 399.36 + 66.56, rounded up to 466.
    LayoutConstraint_View_Height = std::ceil(4 * 0.256 * W + 0.170667 * W);
    RechargeView = ui::View::create(ui::Rect(0, DeviceUtils::StatusBarHeight() + 44 + 20, W, LayoutConstraint_View_Height));
    RechargeView->setIdentifier("RechargeView");
    view()->addSubview(RechargeView);
    for (int i = 0; i < 10; ++i) {
        auto tile = FNSelectDataRechargeView::initTitle("", {});
        tile->setTag(i);
        // The remainder of i by 3 is the column and the quotient the row. On a 390-point screen
        // tile 4 is in column 1, row 1: x is 119.6 + 18.72, rounded up to 139, and y is 99.84,
        // rounded up to 100. Tile 9 stands alone in the fourth row.
        tile->setFrame(ui::Rect(std::ceil((i % 3) * (0.026667 * W + 0.28 * W) + 0.048 * W), std::ceil((i / 3) * 0.256 * W), std::ceil(0.28 * W),
            std::ceil(0.229333 * W)));
        // The closure gets a plain pointer: ViewList keeps the tile alive, while a shared pointer
        // held by the tile's own recognizer would tie the tile to itself in a cycle.
        FNSelectDataRechargeView* raw = tile.get();
        tile->addGestureRecognizer(ui::TapGestureRecognizer::create([this, raw](ui::GestureRecognizer&) { touchUpInsideSelect(*raw); }));
        // The first tile starts selected, so the page has a selection before any tap.
        if (i == 0)
            tile->setIsSelect(true);
        RechargeView->addSubview(tile);
        ViewList.push_back(tile);
    }
}

void FNDataRechargeVC::touchUpInsideSelect(FNSelectDataRechargeView& tile)
{
    // Clearing comes before selecting, since the tapped tile is in the list too; in the other
    // order it would be cleared again. Tapping the selected tile therefore leaves it selected.
    for (auto& t : ViewList)
        t->setIsSelect(false);
    tile.setIsSelect(true);
}

// --- History

void FNHistoricalRechargeRecordsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("历史充值记录");
    tableview = ui::TableView::create(view()->bounds());
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->setTableFooterView(ui::View::create());
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    // The identifier must match the one cellForRowAtIndexPath dequeues. The cell gets its fixed
    // text here, on creation, so the data source has nothing to fill in per row.
    tableview->registerCell("FNFNHistoricalRechargeRecordsCell", [] {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "FNFNHistoricalRechargeRecordsCell");
        cell->textLabel().setText("2G 流量包 · 19.99元 · 1年有效");
        return cell;
    });
    // The cell is registered before the data source is attached, so the table has a cell to build
    // from whenever it starts asking for rows.
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
}

std::shared_ptr<ui::TableViewCell> FNHistoricalRechargeRecordsVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return table.dequeueReusableCell("FNFNHistoricalRechargeRecordsCell", path);
}

double FNHistoricalRechargeRecordsVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The height follows the screen width: 390 points give 208.
    return std::ceil(0.533333 * FNScreenWidth());
}
