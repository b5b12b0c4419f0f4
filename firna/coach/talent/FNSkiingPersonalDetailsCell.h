/*
 * Declares the table cell for a talent's post, whose views are made once and refilled for each
 * post.
 */
#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// One post of a talent's profile: title, time, tags, description, resort chips and pictures.
class FNSkiingPersonalDetailsCell : public FNBaseViewCell {
public:
    // Call it after awakeFromNib; it may be called again with another post when the cell is
    // reused.
    void setModel(const FNTalentCenterInfoModel& post);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNTalentCenterInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::View> typeView;
    // Holds the resort chips, which setModel replaces on each call.
    std::shared_ptr<ui::View> snowView;
    std::shared_ptr<ui::View> pictureView;
};
