#pragma once

#include "firna/base/FNBaseViewController.h"

#include "firna/common/FNUserInfoModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The "我的" tab, root of tab 4: the signed-in user's avatar, nickname, level badge and gender
// mark, a red dot when a message came in, and the entries to the user's own screens. Rows by tag
// (TouchListRowButton): 1000 medals, 1001 service descriptions, 1002 tutorials, 1003 maintenance
// service. Every entry but the settings needs a signed-in user (the level badge also a loaded
// profile) and otherwise shows the sign-in prompt.
//
// The profile is loaded when the view loads and again on every "personInfoChangedSuccess"; it
// fills the current-user holder and "userPhone".
class FNMyMineVC : public FNBaseViewController {
public:
    // For tests: the profile last loaded; null until one has.
    struct TestView {
        const FNUserInfoModel* UserInfo;
    };
    TestView testView() const;

    // The leading integer of a text, as the profile's codes are read ("3" → 3, "" or "x" → 0).
    static long long intValue(const std::string& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // "user/userInfo" with an empty body.
    void requestUserInfoWithParam();
    // Keeps the record and shows it.
    void setUserInfo(const FNUserInfoModel& model);

    void TouchListRowButton(ui::Button& sender);
    void userLevelButtonClickEvent(ui::Button& sender);
    void TouchToEmergencyContact(ui::Button& sender);
    void TouchToPersonalHomeVC(ui::Button& sender);
    void TouchToSet(ui::Button& sender);
    void TouchToPersonalDat(ui::Button& sender);
    void TouchToMyMessage(ui::Button& sender);

    void buildHeader();
    void buildEntries();
    // True when "LoginStatus" is true; otherwise shows the sign-in prompt.
    bool requireSignIn();
    void pushEntry(std::shared_ptr<ui::ViewController> screen);
    void showToast(const std::string& text);

    std::shared_ptr<ui::Button> PersonalBtn;
    std::shared_ptr<ui::Button> userPic;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Button> userLevel;
    std::shared_ptr<ui::ImageView> userSex;
    std::shared_ptr<ui::View> redDotView;
    // The profile last loaded; null until one has.
    std::shared_ptr<FNUserInfoModel> UserInfo;

    core::ObserverToken m_profileChanged;
};
