/*
 * Plugs evaluations into the shared tab, which does the loading. It keeps the base's defaults: a
 * clear background, and a first request straight from viewDidLoad when userUid is already set.
 */
#pragma once

#include "firna/coach/courses/FNCoachDetailsModels.h"
#include "firna/coach/courses/FNCoachDetailsTab.h"

#include <memory>
#include <vector>

// The coach page's evaluations from the coach's orders.
class FNCoachDetailsEvaluateVC : public FNCoachDetailsTab {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    ApiPath listPath() const override { return api_paths::serveOrderFindList; }
    size_t takeRows(const core::Json& list, bool replace) override;

private:
    // Table rows index straight into this, in the order received.
    std::vector<FNCoachEvaluateInfoModel> ArrList;
};
