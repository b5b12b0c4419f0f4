/*
 * Lists coaches in a table and opens the tapped one. bindPager directs the loaded rows into
 * ArrList, which the row count, the cells and the tap handler read; the paging itself comes from
 * the base class.
 */
#include "firna/assist/FNProfessionalCoachVC.h"

#include "firna/assist/FNProfessionalCoachCell.h"
#include "firna/coach/courses/FNCoachDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListKit.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

void FNOpenCoachPage(ui::ViewController& from, const std::string& userUid)
{
    auto page = std::make_shared<FNCoachDetailsVC>();
    // The uid is set before the push, so the page has it by the time it is shown; without a
    // navigation controller the page is dropped.
    page->userUid = userUid;
    if (auto* navigation = from.navigationController())
        navigation->pushViewController(page, true);
}

double FNProfessionalCoachVC::rowHeight() { return std::ceil(FNScreenWidth() / 3); }

double FNProfessionalCoachVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return rowHeight(); }

void FNProfessionalCoachVC::bindPager(FNListKit::Wiring& wiring)
{
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    wiring.pageLoaded = [this](const core::Json& data) { model = FNCoachListModel::fromJson(data); };
}

std::shared_ptr<ui::TableViewCell> FNProfessionalCoachVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNProfessionalCoachCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

void FNProfessionalCoachVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // A tap on a row that ArrList no longer holds opens nothing.
    if (static_cast<size_t>(path.row) < ArrList.size())
        FNOpenCoachPage(*this, ArrList[static_cast<size_t>(path.row)].userUid);
}
