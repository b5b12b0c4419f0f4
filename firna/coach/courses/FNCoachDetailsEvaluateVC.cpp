/*
 * Turns loaded evaluations into cards, with each row's height following its words.
 */
#include "firna/coach/courses/FNCoachDetailsEvaluateVC.h"

#include "firna/coach/courses/FNCoachDetailsEvaluateCell.h"
#include "firna/coach/courses/FNCoachDetailsText.h"

size_t FNCoachDetailsEvaluateVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsEvaluateVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsEvaluateCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsEvaluateVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto& appraise = ArrList.at(static_cast<size_t>(path.row)).appraise;
    // Words start at 110 in the cell, so 40 points of text give a row of 220 with 70 left below.
    // Without words the row is a fixed 165.
    return appraise.empty() ? 165 : FNCoachDetailsTextHeight(appraise) + 180;
}
