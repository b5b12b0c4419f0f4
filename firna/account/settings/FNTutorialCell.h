#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/base/FNBaseViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// A row of the tutorial and service-description lists: an icon and the item's title.
class FNTutorialCell : public FNBaseViewCell {
public:
    // The row's icon; the lists' rows set their own picture in it.
    std::shared_ptr<ui::ImageView> iconImg;

    // Shows the item's `name`.
    void setModel(const FNTutorialInfoModel& newModel);

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel;
    FNTutorialInfoModel model;
};
