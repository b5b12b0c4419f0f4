/*
 * Shows a one-wheel picker over a list of levels and hands the chosen one to the caller's block.
 * initFileModel() fills the list and the preset choice, the picker callbacks read the list and
 * update the choice, and touchUpInside() delivers it and closes the sheet.
 */
#include "firna/social/teams/FNSelectTeammateLevelView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>

std::shared_ptr<FNSelectTeammateLevelView> FNSelectTeammateLevelView::initFileModel(std::vector<FNLevelListModel> levels, Block click)
{
    return makeSheet<FNSelectTeammateLevelView>([&](FNSelectTeammateLevelView& view) {
        view.xuanZe = std::move(levels);
        // Presets the choice to match row 0, so confirming without turning the wheel returns the
        // first level. front() needs a non-empty list.
        if (!view.xuanZe.empty())
            view.pickerSelectRow = view.xuanZe.front();
        view.block = std::move(click);
    });
}

void FNSelectTeammateLevelView::setAlertView()
{
    addAlertView(226);
    pickerView = ui::PickerView::create(ui::Rect(0, 0, alertView->bounds().width(), scaled(184)));
    pickerView->setIdentifier("pickerView");
    pickerView->setDataSource(this);
    pickerView->setDelegate(this);
    pickerView->selectRow(0, 0, false);
    alertView->addSubview(pickerView);
    addSheetButtons([this](ui::Button&) { touchUpInside(); });
}

std::string FNSelectTeammateLevelView::titleForRow(ui::PickerView&, long row, long)
{
    return row >= 0 && row < static_cast<long>(xuanZe.size()) ? xuanZe[static_cast<size_t>(row)].level : std::string();
}

void FNSelectTeammateLevelView::didSelectRow(ui::PickerView&, long row, long)
{
    // A row outside the list leaves the previous choice standing.
    if (row >= 0 && row < static_cast<long>(xuanZe.size()))
        pickerSelectRow = xuanZe[static_cast<size_t>(row)];
}

void FNSelectTeammateLevelView::touchUpInside()
{
    // Keeps the popup alive through the block and dismiss().
    auto keep = shared_from_this();
    // A level is handed back only when the list offered one.
    if (block && !xuanZe.empty())
        block(pickerSelectRow);
    dismiss();
}
