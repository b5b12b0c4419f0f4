/*
 * Screen that implements both the data source and delegate of a table, with a row count that
 * ignores the section asked for.
 */
#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// "历史充值记录": ten identical fixed rows.
class FNHistoricalRechargeRecordsVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return 10; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    // Clears the selection with animation so the tapped row does not stay highlighted; a tap does
    // nothing more.
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { table.deselectRowAtIndexPath(path, true); }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::TableView> tableview;
};
