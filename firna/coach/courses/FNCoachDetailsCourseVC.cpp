/*
 * Turns loaded courses into cards and sizes each row by its time slots.
 */
#include "firna/coach/courses/FNCoachDetailsCourseVC.h"

#include "firna/coach/courses/FNCoachDetailsCourseCell.h"

#include <cmath>

size_t FNCoachDetailsCourseVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsCourseVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsCourseCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsCourseVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // Slots sit two to a line, and the cast keeps the half: 5 slots make 3 lines and 218 + 87 =
    // 305. No slots give 247, the same as one line.
    const auto r = std::ceil(static_cast<double>(ArrList.at(static_cast<size_t>(path.row)).dateTimesVOList.size()) / 2);
    return r > 0 ? 218 + 29 * r : 247;
}
