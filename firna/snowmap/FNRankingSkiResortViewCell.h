/*
 * Shows a resort's name in a label that fills the row between its side margins. The constructor
 * creates the label once, setModel refills it when the table reuses the cell, and layoutSubviews
 * fits it to the current width.
 */
#pragma once

#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A resort row of the resort dropdown: its name.
class FNRankingSkiResortViewCell : public ui::TableViewCell {
public:
    FNRankingSkiResortViewCell()
        : ui::TableViewCell(ui::TableViewCellStyle::Default, "FNRankingSkiResortViewCell")
    {
        selectionStyle = ui::TableViewCellSelectionStyle::None;
        setBackgroundColor(ui::Color::clear());
        skiName = ui::Label::create();
        skiName->setIdentifier("skiName");
        contentView().addSubview(skiName);
    }
    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        // Taking 24 off the width leaves 12 on both sides: a 300-wide row has a 276-wide label.
        skiName->setFrame(ui::Rect(12, 0, contentView().bounds().width() - 24, contentView().bounds().height()));
    }
    void setModel(const FNSnowResortsInfoModel& resort)
    {
        model = resort;
        skiName->setText(model.name);
    }

private:
    std::shared_ptr<ui::Label> skiName;
    FNSnowResortsInfoModel model;
};
