#pragma once

#include "account/FNTutorialInfoModel.h"
#include "app/FNBaseViewCell.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>

// A row of the tutorial and service-description lists: an icon and the item's title.
class FNTutorialCell : public FNBaseViewCell {
public:
    std::shared_ptr<ui::ImageView> iconImg;
    std::shared_ptr<ui::Label> titleLabel;
    FNTutorialInfoModel model;

    // Shows the item's `name`.
    void setModel(const FNTutorialInfoModel& newModel);

    void awakeFromNib() override;
    void layoutSubviews() override;
};
