/*
 * Declares a list tab that builds on FNServiceTabBase and supplies what is particular to published
 * courses: the request path, the parameters and how rows are stored and drawn. takeRows gathers
 * the courses of successive pages in dataArray, while takePage replaces model with the data of the
 * page just taken.
 */
#pragma once

#include "firna/coach/courses/FNServiceTabBase.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/core/NotificationCenter.h"

#include <memory>
#include <vector>

// "发布中": the coach's published courses; a row's edit button opens the course form.
class FNMyServiceListVC : public FNServiceTabBase {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

    // For tests: the list's filter and pages, and the courses taken in.
    struct TestView : FNServiceTabBase::TestView {
        // A reference, not a copy: it follows later loads and must not be used once the screen is
        // gone.
        const std::vector<FNUserServiceInfoModel>& dataArray;
    };
    TestView testView() const { return { FNServiceTabBase::testView(), dataArray }; }

protected:
    void viewDidLoad() override;
    ApiPath listPath() const override { return api_paths::serveRoleFind; }
    core::Json initialParams() const override { return core::Json::object(); }
    // The filter passes through unchanged; no key is renamed or dropped here.
    core::Json filterFrom(const core::Json& object) const override { return object; }
    size_t takeRows(const core::Json& list, bool replace) override;
    void takePage(const core::Json& data) override { model = FNUserServiceListModel::fromJson(data); }
    double estimatedRowHeight() const override;

private:
    FNUserServiceListModel model;
    std::vector<FNUserServiceInfoModel> dataArray;
    // Members are destroyed in reverse order, so the token goes before the array and the model
    // above it.
    core::ObserverToken m_updateToken;
};
