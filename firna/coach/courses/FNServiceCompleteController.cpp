/*
 * Supplies the table's rows as completed-order cells; a row outside dataArray makes at() throw.
 */
#include "firna/coach/courses/FNServiceCompleteController.h"

#include "firna/coach/courses/FNServiceCompleteCell.h"

std::shared_ptr<ui::TableViewCell> FNServiceCompleteController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceCompleteCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}
