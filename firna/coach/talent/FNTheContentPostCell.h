#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <vector>

// One of the talent's own posts: title, service-type tags, time, a strip of pictures, the
// description, and buttons to open its details and to delete it.
class FNTheContentPostCell : public FNBaseViewCell {
public:
    std::function<void(int64_t itemId)> block; // the delete
    void setModel(const FNExpertInfoModel& post);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    void TouchToContentDetailsVC(ui::Button& sender);
    void TouchToDeleteBtn(ui::Button& sender);

    FNExpertInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> typeView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> imgContentView;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> detailsButton;
    std::shared_ptr<ui::Button> deleteButton;
};
