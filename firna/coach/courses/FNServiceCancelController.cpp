/*
 * Supplies the table's rows as cancelled-order cells; a row outside dataArray makes at() throw.
 */
#include "firna/coach/courses/FNServiceCancelController.h"

#include "firna/coach/courses/FNServiceCancelCell.h"

std::shared_ptr<ui::TableViewCell> FNServiceCancelController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return orderCell<FNServiceCancelCell>(table, dataArray.at(static_cast<size_t>(path.row)));
}
