#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/snowmap/FNMarketPointModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

// One market point: its name, its description (wrapped) and a locate button that opens the
// point on a map.
class FNMarketPointCell : public FNBaseViewCell {
public:
    std::shared_ptr<ui::Label> nameLabel, descriptionLabel;
    std::shared_ptr<ui::Button> locationButton;
    FNMarketPointModel model;

    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNMarketPointModel& point);
    void locationButtonClickEvent(ui::Button&);
};
