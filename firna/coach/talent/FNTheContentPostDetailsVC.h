#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>

namespace ui {
class PageControl;
}

// "内容详情": one talent post in full. Mode 1 (`type` 1, from a ski-assist list item `tmodel`)
// shows the poster's header, which leads to the talent's profile; any other mode (`itemId`
// only) hides it. The post comes from "serveRole/findDetail".
class FNTheContentPostDetailsVC : public FNBaseViewController, public ui::ScrollViewDelegate {
public:
    int64_t type = 0;
    int64_t itemId = 0;
    FNCoachTalentInfoModel tmodel;

    void scrollViewDidScroll(ui::ScrollView& scroll) override;

protected:
    void viewDidLoad() override;

private:
    void setModel(const FNExpertDetailModel& post);
    void talnetPersonalCenterClickEvent();
    void layout();

    FNExpertDetailModel model;
    std::shared_ptr<ui::ScrollView> page; // the whole page scrolls
    std::shared_ptr<ui::View> headerView;
    double headerViewHeight = 0;
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::ImageView> userGenderImg;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> typeView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> snowView;
    std::shared_ptr<ui::Label> maxPerson;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Label> maxPersonCaption, phoneCaption; // "最大人数", "联系电话" before the values
    std::shared_ptr<ui::View> pictureView;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::ScrollView> scrollView; // the pictures, made when the post has some
    std::shared_ptr<ui::PageControl> pageControl;
};
