#pragma once

#include "firna/skiing/FNSkilingRecordInfoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <functional>

// The white summary card of a record under the trajectory map: the skier's avatar, name and the
// session's start, the six figures on four dark tiles and, for a record opened from the mileage
// diary (type 1), the share-poster button.
class FNSkilingDetailInfoView : public ui::View {
public:
    FNSkilingDetailInfoView(const FNUserSkiingRecordDataModel& model, int64_t type, ui::Rect frame = {});

    const FNUserSkiingRecordDataModel& model() const { return m_model; }
    int64_t type() const { return m_type; }
    // Called when the share-poster button is tapped.
    std::function<void()> shareButtonClick;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> tiles[4];
    record_figures::Figure distance, duration, drop, runs, steepest, topSpeed;
    std::shared_ptr<ui::Button> shareButton; // type 1 only

    void loadSubViews();
    void configDataValue();
    FNUserSkiingRecordDataModel m_model;
    int64_t m_type = 0;
    std::shared_ptr<stopwatch::StopwatchLabel> m_stopwatch;
};
