/*
 * Declares the income list as a set of hooks for a paged, month-filtered base: the request path,
 * the filters and what to do with a page. The rows live in one vector that takePage fills,
 * clearRows empties and the table callbacks read.
 */
#pragma once

#include "firna/assist/FNMonthlyRecordsVC.h"
#include "firna/assist/FNWalletModels.h"

#include <memory>
#include <vector>

// "收益明细": the coach's income of a month ("serveOrder/findPage") under
// "累计收益￥…/本月收益￥…".
class FNIncomeDetailVC : public FNMonthlyRecordsVC {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // For tests: the paging and the month's records shown.
    struct TestView : FNMonthlyRecordsVC::TestView {
        // A reference, not a copy: it follows later changes and must not be used after the
        // controller is gone.
        const std::vector<FNCoachIncomeInfoModel>& dataArray;
    };
    TestView testView() const { return { FNMonthlyRecordsVC::testView(), dataArray }; }

protected:
    void viewDidLoad() override;
    ApiPath path() const override { return api_paths::serveOrderFindPage; }
    core::Json filters() const override;
    void takePage(const core::Json& data, const core::Json& rows, bool replace) override;
    void clearRows() override { dataArray.clear(); }

private:
    std::vector<FNCoachIncomeInfoModel> dataArray;
    FNCoachIncomeListModel model;
};
