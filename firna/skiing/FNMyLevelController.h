#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/skiing/FNUserLevelModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// "我的等级": the signed-in user's level: the profile's avatar, name, masked phone and a badge in
// the level's colour (on its own title bar), and the experience towards the next level as a bar
// with the current and required points; a tap on the bar explains how experience grows.
class FNMyLevelController : public FNBaseViewController {
public:
    // "手机号: 139****1111" for a number of exactly 11 characters, "手机号: --" otherwise.
    static std::string maskedPhoneText(const std::string& phone);
    // The share of the bar that is filled: experience over the requirement, full when the
    // experience reaches or passes it, empty without a requirement.
    static double progress(int64_t userExp, int64_t upTime);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    FNUserInfoModel UserInfo;
    FNUserLevelModel model;
    std::shared_ptr<ui::View> navigationView;
    std::shared_ptr<ui::Button> backButton;
    double navigationHeight = 64;
    double sliderWidth = 0;
    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Button> levelButton;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Label> currentExpLabel, allExpLabel;
    std::shared_ptr<ui::View> sliderBgView, sliderView;
    std::shared_ptr<ui::Label> currentLevel, nextLevel, currentExpNum, upgradeExpNum;
    // The level's colour: badge, title bar and filled bar.
    ui::Color levelColor;

    void getUserLevel();
    void makeNavigationBar(double W);
    void makeProfile(double W);
    double makeExperienceBar(double W);
    void makeLevelTexts(double W, double barTop);
    void showOwnUser();
    void setModel(const FNUserLevelModel& model);
    void tapButtonClickEvent();
    void backButtonClickEvent(ui::Button& sender);

    void toast(const std::string& text);
};
