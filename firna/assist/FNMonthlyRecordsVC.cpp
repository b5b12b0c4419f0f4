/*
 * Runs a month-filtered, paged list whose request, filters and row storage come from a subclass
 * through path(), filters(), takePage() and clearRows(). viewDidLoad builds the header and table,
 * wires a pager and asks for the current month; the picker's choice and a pull-down lead back to
 * reloadMonth. Each reply passes through fetchMonthPage, then the pager, then takePage. selectTime
 * holds the month being shown and has to be set before reloadMonth runs.
 */
#include "firna/assist/FNMonthlyRecordsVC.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <cstdio>

namespace {

// The month's records come in `data.pageVo`: the pager takes them as the page's `list`.
void fetchMonthPage(const ApiPath& path, const NetPager::PageRequest& request, NetResponseHandle done)
{
    // A failed reply goes on as it came, since only a successful one is expected to hold
    // `data.pageVo` to lift.
    apiClients().coach.send(path, request.params(),
        [done = std::move(done)](bool success, const core::Json& reply) { done(success, success ? NetPager::liftPageVo(reply) : reply); });
}

}

// The month is padded to two digits, so March 2024 gives "2024-03".
std::string FNMonthlyRecordsVC::currentMonth()
{
    const auto now = core::Calendar().components(core::Clock::shared().now());
    char text[16];
    std::snprintf(text, sizeof text, "%lld-%02d", static_cast<long long>(now.year), now.month);
    return text;
}

// Before viewDidLoad there is no pager yet, so page 1 and a hidden footer stand in for its state.
FNMonthlyRecordsVC::TestView FNMonthlyRecordsVC::testView() const
{
    return { m_pager ? m_pager->page() : 1, m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden };
}

void FNMonthlyRecordsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const auto& screen = ui::Screen::main();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    headerView = ui::View::create(ui::Rect(0, top, screen.width, 50));
    headerView->setIdentifier("monthHeader");
    headerView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(headerView);
    SelectDateBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 10, 110, 30));
    SelectDateBtn->setIdentifier("SelectDateBtn");
    SelectDateBtn->setTitleColor(colorWithHexString("#1D253D"));
    SelectDateBtn->titleLabel().setFont(ui::Font::boldSystem(16));
    SelectDateBtn->setImage(ui::Image::named("xiala2"));
    SelectDateBtn->addTarget(this, &FNMonthlyRecordsVC::TouchSelectDateBtn, ui::ControlEvent::TouchUpInside);
    headerView->addSubview(SelectDateBtn);
    // Starts 5 right of the button's end at 125 and stops 15 short of the screen's edge: on a
    // width of 375 it runs from 130 to 360.
    detailLabel = ui::Label::create(ui::Rect(130, 10, screen.width - 145, 30));
    detailLabel->setIdentifier("detailLabel");
    detailLabel->setTextAlignment(ui::TextAlignment::Right);
    detailLabel->setFont(ui::Font::system(13));
    detailLabel->setTextColor(colorWithHexString("#787C8B"));
    headerView->addSubview(detailLabel);

    const double tableTop = headerView->frame().maxY();
    tableview = FNListKit::makeTable(*view(), ui::Rect(0, tableTop, screen.width, screen.height - tableTop), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));

    pickerView = SWCenterDatePickerView::initDatePickerViewWithType(0, this);
    selectTime = currentMonth();
    pickerView->setCurrentTime(selectTime);
    SelectDateBtn->setTitle(selectTime);
    layoutButtonTitleImageEdgeInsetsWithStyle(*SelectDateBtn, 0, 4);

    // path() is virtual and is read once here; the fetch block keeps the copy and so needs no
    // pointer to this screen.
    const ApiPath requestPath = path();
    FNListKit::Wiring wiring;
    wiring.pageSize = 10;
    wiring.fetch = [requestPath](const NetPager::PageRequest& request, NetResponseHandle done) {
        fetchMonthPage(requestPath, request, std::move(done));
    };
    // applyRows is handed the rows but not the totals beside them, so pageLoaded parks the whole
    // `data` here for takePage. Both blocks share the one object, and this relies on pageLoaded
    // running before applyRows for the same page.
    std::shared_ptr<core::Json> pageData = std::make_shared<core::Json>();
    wiring.pageLoaded = [pageData](const core::Json& data) { *pageData = data; };
    wiring.applyRows = core::whileAlive(this, [pageData](FNMonthlyRecordsVC& self, const core::Json& rows, bool replace) {
        self.takePage(*pageData, rows, replace);
    });
    wiring.pullDown = core::whileAlive(this, &FNMonthlyRecordsVC::reloadMonth);
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    // Has to follow the assignment of m_pager, which reloadMonth uses without a null check.
    reloadMonth();
}

// The filters are set before the refresh so that the page 1 request already carries them.
void FNMonthlyRecordsVC::reloadMonth()
{
    m_pager->setFilters(filters());
    m_pager->refresh();
}

void FNMonthlyRecordsVC::TouchSelectDateBtn(ui::Button&) { pickerView->showDatePickerView(); }

// Only the joined text is used; the separate year and month are ignored. The title's insets are
// laid out again because they were set for the title before.
void FNMonthlyRecordsVC::selectWithSelectTime(const std::string& chosen, const std::string&, const std::string&)
{
    selectTime = chosen;
    SelectDateBtn->setTitle(chosen);
    layoutButtonTitleImageEdgeInsetsWithStyle(*SelectDateBtn, 0, 4);
    // The month before leaves the screen at once; its replies still on the way are dropped.
    clearRows();
    // The subclass's rows and the pager's count are both emptied before reloadData, so the table
    // never reads a row that is gone.
    m_pager->setRowCount(0);
    tableview->reloadData();
    reloadMonth();
}

void FNMonthlyRecordsVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}
