/*
 * Fills the certificate tab: rows go into ArrList, and cells and heights are read back from it by
 * row.
 */
#include "firna/coach/courses/FNCoachDetailsCertificateVC.h"

#include "firna/coach/courses/FNCoachDetailsCertificateCell.h"
#include "firna/coach/courses/FNCoachDetailsText.h"
#include "platform/ui/Screen.h"

#include <cmath>

size_t FNCoachDetailsCertificateVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsCertificateVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    return makeCell<FNCoachDetailsCertificateCell>(table, ArrList.at(static_cast<size_t>(path.row)));
}

double FNCoachDetailsCertificateVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    // The height uses the cell's own text measure, so both must stay in step. At 375 points wide
    // the fixed part is 164.
    return FNCoachDetailsTextHeight(ArrList.at(static_cast<size_t>(path.row)).certInfo) + std::ceil(ui::Screen::main().width * 164 / 375);
}
