#pragma once

#include "firna/assist/FNMonthlyRecordsVC.h"
#include "firna/assist/FNWalletModels.h"

#include <memory>
#include <vector>

// "提现记录": the coach's withdrawals of a month ("coachPurseRecord/findList") under
// "本月已提现￥…/待审核￥…".
class FNWithdrawalRecordVC : public FNMonthlyRecordsVC {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // The cause row: 45 dp for a refused withdrawal, none otherwise.
    static double causeRowHeight(const FNUserWithDrawalInfoModel& record);

    // For tests: the paging and the month's records shown.
    struct TestView : FNMonthlyRecordsVC::TestView {
        const std::vector<FNUserWithDrawalInfoModel>& dataArray;
    };
    TestView testView() const { return { FNMonthlyRecordsVC::testView(), dataArray }; }

protected:
    void viewDidLoad() override;
    ApiPath path() const override { return api_paths::coachPurseRecordFindList; }
    core::Json filters() const override;
    void takePage(const core::Json& data, const core::Json& rows, bool replace) override;
    void clearRows() override { dataArray.clear(); }

private:
    std::vector<FNUserWithDrawalInfoModel> dataArray;
    FNUserWithDrawalListModel model;
};
