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
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNMarketPointModel& point);
    // The locate button's tag (the runner's @TAG).
    void setLocationTag(int tag) { locationButton->setTag(tag); }

private:
    void locationButtonClickEvent(ui::Button&);

    std::shared_ptr<ui::Label> nameLabel, descriptionLabel;
    std::shared_ptr<ui::Button> locationButton;
    FNMarketPointModel model;
};
