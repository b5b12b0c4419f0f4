#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNCoachDetailsModels.h"

#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <string>

// The coach page's display-video card: the cover as a button (touchVideoButtonClick gets the
// video's address), name and description.
class FNCoachDetailsVideoCell : public FNBaseViewCell {
public:
    std::function<void(const std::string& url)> touchVideoButtonClick;
    void setModel(const FNCoachVideoInfoModel& video);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNCoachVideoInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, contentLabel;
    std::shared_ptr<ui::Button> videoButton;
    void videoButtonClickEvent(ui::Button& sender);
};
