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
    // Whether the row shows when the field was lit.
    void setShowsTime(bool shows);

private:
    std::shared_ptr<ui::Label> snowName, snowAddress, snowTime;
    std::shared_ptr<ui::ImageView> snowTimeImage;

    FNSnowParkLightInfoModel m_model;
};
