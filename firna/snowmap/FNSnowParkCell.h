#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/snowmap/FNSnowParkModel.h"
#include "platform/ui/Label.h"

#include <memory>

// A resort row of the snow-park list: its name and its address.
class FNSnowParkCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNSnowParkModel& resort);

private:
    std::shared_ptr<ui::Label> titleLabel, addressLabel;
    FNSnowParkModel model;
};
