/*
 * Supplies the rows of the in-progress tab, each a card filled from the dataArray entry at its
 * index.
 */
#include "firna/coach/courses/FNServiceOrderingController.h"

#include "firna/coach/courses/FNServiceOrderingCell.h"

std::shared_ptr<ui::TableViewCell> FNServiceOrderingController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceOrderingCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}
