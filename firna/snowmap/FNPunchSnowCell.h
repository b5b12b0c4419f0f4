#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/snowmap/FNSnowParkLightListModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A snow-field row: name, address and, for a lit field, "点亮时间：" and the moment.
class FNPunchSnowCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNSnowParkLightInfoModel& model);
    const FNSnowParkLightInfoModel& model() const { return m_model; }

    std::shared_ptr<ui::Label> snowName, snowAddress, snowTime;
    std::shared_ptr<ui::ImageView> snowTimeImage;

private:
    FNSnowParkLightInfoModel m_model;
};
