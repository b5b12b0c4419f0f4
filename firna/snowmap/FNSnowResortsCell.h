/*
 * Shows one resort name centred in a grid cell. The label is made once in the constructor, and a
 * reused cell takes its next resort through setModel, which overwrites the old name.
 */
#pragma once

#include "firna/snowmap/FNSnowResortsModel.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"

#include <memory>

// A resort in the strip picker's grid: its name.
class FNSnowResortsCell : public ui::CollectionViewCell {
public:
    FNSnowResortsCell()
    {
        titleLabel = ui::Label::create();
        titleLabel->setIdentifier("titleLabel");
        titleLabel->setTextAlignment(ui::TextAlignment::Center);
        contentView().addSubview(titleLabel);
    }
    void layoutSubviews() override
    {
        ui::CollectionViewCell::layoutSubviews();
        // The label is created without a frame, so it gets its size here.
        titleLabel->setFrame(contentView().bounds());
    }
    void setModel(const FNSnowResortsInfoModel& resort)
    {
        model = resort;
        titleLabel->setText(model.name);
    }

private:
    std::shared_ptr<ui::Label> titleLabel;
    FNSnowResortsInfoModel model;
};
