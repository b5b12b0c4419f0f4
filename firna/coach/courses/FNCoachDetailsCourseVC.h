/*
 * Plugs courses into the shared tab: the base class loads pages and passes them to takeRows, while
 * the table reads the kept rows.
 */
#pragma once

#include "firna/coach/courses/FNCoachDetailsTab.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include <memory>
#include <vector>

// The coach page's courses, asked only once the page has posted the coach's id.
class FNCoachDetailsCourseVC : public FNCoachDetailsTab {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    ApiPath listPath() const override { return api_paths::serveRoleFindServeList; }
    size_t takeRows(const core::Json& list, bool replace) override;
    // Makes the base wait for the notice even if userUid is already set when the view loads.
    bool alwaysWaits() const override { return true; }
    bool whiteBackground() const override { return true; }

private:
    // Changed only by takeRows; count, cells and heights all read it.
    std::vector<FNUserServiceInfoModel> ArrList;
};
