#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/SWCenterDatePickerView.h"

#include "platform/core/Model.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// The state of a withdrawal record.
enum WithdrawalStatus : int64_t {
    WithdrawalStatusApplied = 1, // "用户提现": asked for, not yet decided
    WithdrawalStatusSucceeded = 2, // "提现成功": paid out
    WithdrawalStatusFailed = 3, // "提现失败": refused, the amount given back, a cause shown
};

struct FNUserWithDrawalInfoModel {
    int64_t itemId = 0; // JSON "id"
    std::string userUid;
    int64_t coachPurseId = 0;
    int64_t amount = 0; // fen
    int64_t status = 0; // WithdrawalStatus
    std::string cause;
    std::string createTime;
    int64_t remainingAmount = 0; // fen, the balance after the record
    FN_MODEL_DECLARE(FNUserWithDrawalInfoModel)
};

struct FNUserWithDrawalPageVo {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNUserWithDrawalInfoModel> list;
    FN_MODEL_DECLARE(FNUserWithDrawalPageVo)
};

// A month of withdrawal records with the month's totals (fen).
struct FNUserWithDrawalListModel {
    int64_t withdrawn = 0;
    int64_t auditAmount = 0;
    FNUserWithDrawalPageVo pageVo;
    FN_MODEL_DECLARE(FNUserWithDrawalListModel)
};

struct FNCoachIncomeInfoModel {
    std::string code;
    std::string name;
    int64_t amount = 0; // fen
    std::string startTime;
    std::string endTime;
    FN_MODEL_DECLARE(FNCoachIncomeInfoModel)
};

struct FNCoachIncomePageVo {
    int64_t pages = 0;
    int64_t total = 0;
    std::vector<FNCoachIncomeInfoModel> list;
    FN_MODEL_DECLARE(FNCoachIncomePageVo)
};

// A month of income with the cumulative and the month's income (fen).
struct FNCoachIncomeListModel {
    int64_t totalAmount = 0;
    int64_t mothAmount = 0;
    FNCoachIncomePageVo pageVo;
    FN_MODEL_DECLARE(FNCoachIncomeListModel)
};

// One withdrawal: its status in words and colour, the signed amount, its number, the balance
// left, its time and, for a refused one, the cause.
class FNWithdrawalRecordCell : public FNBaseViewCell {
public:
    std::shared_ptr<ui::Label> statusLabel, withDrawnNum, purseIdLabel, availableLabel, timeLabel, reasonLabel;
    double detail_Height = 0; // the cause row's height
    FNUserWithDrawalInfoModel model;

    void setModel(const FNUserWithDrawalInfoModel& record);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

// One income record: the order code, the course, its times and the amount in whole yuan.
class FNIncomeDetailCell : public FNBaseViewCell {
public:
    std::shared_ptr<ui::Label> codeLabel, nameLabel, startTimeLabel, endTimeLabel, amountLabel;
    FNCoachIncomeInfoModel model;

    void setModel(const FNCoachIncomeInfoModel& record);
    void awakeFromNib() override;
    void layoutSubviews() override;
};

// What the two monthly lists share: the month button (the clock's month at first, "yyyy-MM")
// with its year-month picker and the totals line in a header, and below it a table of the
// month's records, ten a page, whose page the reply holds in `data.pageVo`. Another month empties
// the rows at once and asks its first page; a late reply for the month before changes nothing.
class FNMonthlyRecordsVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate, public SWCenterDatePickerViewDelegate {
public:
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Button> SelectDateBtn;
    std::shared_ptr<ui::Label> detailLabel;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<SWCenterDatePickerView> pickerView;
    std::string selectTime;

    int64_t page() const;
    NetPagerFooterState footerState() const;
    void TouchSelectDateBtn(ui::Button& sender);
    void selectWithSelectTime(const std::string& selectTime, const std::string& year, const std::string& month) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The clock's month as "yyyy-MM".
    static std::string currentMonth();

protected:
    void viewDidLoad() override;
    virtual const char* path() const = 0;
    virtual core::Json filters() const = 0;
    // Takes the page's `data` (totals and rows) in; `replace` on page 1.
    virtual void takePage(const core::Json& data, const core::Json& rows, bool replace) = 0;
    virtual void clearRows() = 0;
    // Asks page 1 of `selectTime`.
    void reloadMonth();

private:
    std::shared_ptr<NetPager> m_pager;
};

// "提现记录": the coach's withdrawals of a month ("coachPurseRecord/findList") under
// "本月已提现￥…/待审核￥…".
class FNWithdrawalRecordVC : public FNMonthlyRecordsVC {
public:
    std::vector<FNUserWithDrawalInfoModel> dataArray;
    FNUserWithDrawalListModel model;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // The cause row: 45 dp for a refused withdrawal, none otherwise.
    static double causeRowHeight(const FNUserWithDrawalInfoModel& record);

protected:
    void viewDidLoad() override;
    const char* path() const override { return "coachPurseRecord/findList"; }
    core::Json filters() const override;
    void takePage(const core::Json& data, const core::Json& rows, bool replace) override;
    void clearRows() override { dataArray.clear(); }
};

// "收益明细": the coach's income of a month ("serveOrder/findPage") under
// "累计收益￥…/本月收益￥…".
class FNIncomeDetailVC : public FNMonthlyRecordsVC {
public:
    std::vector<FNCoachIncomeInfoModel> dataArray;
    FNCoachIncomeListModel model;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    void viewDidLoad() override;
    const char* path() const override { return "serveOrder/findPage"; }
    core::Json filters() const override;
    void takePage(const core::Json& data, const core::Json& rows, bool replace) override;
    void clearRows() override { dataArray.clear(); }
};
