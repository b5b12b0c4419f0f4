#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/SWCenterDatePickerView.h"

#include "firna/net/ApiPaths.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>

class NetPager;
enum class NetPagerFooterState;

// What the two monthly lists share: the month button (the clock's month at first, "yyyy-MM")
// with its year-month picker and the totals line in a header, and below it a table of the
// month's records, ten a page, whose page the reply holds in `data.pageVo`. Another month empties
// the rows at once and asks its first page; a late reply for the month before changes nothing.
class FNMonthlyRecordsVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate, public SWCenterDatePickerViewDelegate {
public:
    void selectWithSelectTime(const std::string& selectTime, const std::string& year, const std::string& month) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The clock's month as "yyyy-MM".
    static std::string currentMonth();

    // For tests: the page the next request asks and the footer's state.
    struct TestView {
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    virtual ApiPath path() const = 0;
    virtual core::Json filters() const = 0;
    // Takes the page's `data` (totals and rows) in; `replace` on page 1.
    virtual void takePage(const core::Json& data, const core::Json& rows, bool replace) = 0;
    virtual void clearRows() = 0;
    // Asks page 1 of `selectTime`.
    void reloadMonth();

    std::shared_ptr<ui::Label> detailLabel;
    std::string selectTime;

private:
    void TouchSelectDateBtn(ui::Button& sender);

    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Button> SelectDateBtn;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<SWCenterDatePickerView> pickerView;
    std::shared_ptr<NetPager> m_pager;
};
