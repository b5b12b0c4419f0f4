#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/skiing/FNMedalListModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// A medal row: icon, name, when it was earned (or "未获得"), the condition that earns it; the
// placeholder that covers the row when the user has no medal.
class FNMyMedalCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    // Fills icon, title and condition; the caller sets the time label and the placeholder.
    void setModel(const FNMedalInfoModel& model);
    const FNMedalInfoModel& model() const { return m_model; }
    // When the medal was earned ("yyyy/MM/dd 获得") or "未获得".
    void setTimeText(const std::string& text) { timeLabel->setText(text); }
    // The placeholder covering the row (the user has no medal).
    void setPlaceholderShown(bool shown) { NoDataView->setHidden(!shown); }

private:
    std::shared_ptr<ui::ImageView> iconImage;
    std::shared_ptr<ui::Label> titleLabel, timeLabel, descLabel;
    std::shared_ptr<ui::View> NoDataView;

    FNMedalInfoModel m_model;
};
