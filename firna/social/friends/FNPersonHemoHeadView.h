#pragma once

#include "firna/social/friends/FNMineInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The profile header of a personal home page: avatar, name, level badge, signature, the lit snow
// fields button and four counts (days, likes received, follows, fans); on the own page (type 1)
// the favourites, viewing history and likes with their counts, on another user's page (type 2)
// the follow button and the medal strip. It holds no requests: the host sets the type, (type 2)
// the user id and the medals, then the profile, then the blocks it needs. Screens it opens are
// pushed on the navigation stack of the screen on top.
class FNPersonHemoHeadView : public ui::CollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "FNPersonHemoHeadView";

    explicit FNPersonHemoHeadView(ui::Rect frame = {});

    // The header's height for a signature on a screen `screenWidth` wide: the signature at 14
    // points wrapped at W − ceil(0.181333W), plus ceil(0.56W), plus 44.
    static double heightForSignature(const std::string& signature, double screenWidth);

    int64_t type = 1;
    std::string userUid;
    std::vector<std::string> medalLists;
    std::function<void()> guanzhuButtonClick;
    std::function<void()> myFriendsButtonClickEvent;
    std::function<void()> followButtonClickEvent;
    std::function<void()> mySixinButtonClickEvent;

    void setType(int64_t value) { type = value; }
    void setUserUid(std::string value) { userUid = std::move(value); }
    void setMedalLists(std::vector<std::string> medals);
    void setModel(const FNMineInfoModel& profile);

    // For tests: how far the friends button stands from the right edge.
    struct TestView {
        double myFriendButtonRightMargin;
    };
    TestView testView() const { return { myFriendButtonRightMargin }; }

    void layoutSubviews() override;

private:
    void TouchNumberdaysCount();
    void TouchgivelikeCount();
    void TouchfollowCount();
    void TouchfansCount();
    void TouchToPersonData(ui::Button&);
    void TouchToSnowResortBtn(ui::Button&);
    void StoreButtonClick(ui::Button&);
    void historyButtonClick(ui::Button&);
    void favoriteButtonClick(ui::Button&);
    void backButtonClickEvent(ui::Button&);
    void myFriendButtonClickEvent(ui::Button&);
    void followButtonClickEventAction(ui::Button&);
    void sixinButtonClickEvent(ui::Button&);

    FNMineInfoModel model;
    std::shared_ptr<ui::Layer> gradientLayer;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> sixinButton; // private messages
    std::shared_ptr<ui::Button> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Button> userLevel;
    std::shared_ptr<ui::Label> signatureContent;
    std::shared_ptr<ui::Button> snowResortBtn;
    std::shared_ptr<ui::Label> NumberdaysTitle, NumberdaysCount;
    std::shared_ptr<ui::Label> givelikeTitle, givelikeCount;
    std::shared_ptr<ui::Label> followTitle, followCount;
    std::shared_ptr<ui::Label> fansTitle, fansCount;
    std::shared_ptr<ui::View> entriesView; // the own page's favourites, history and likes
    std::shared_ptr<ui::Button> storeButton;
    std::shared_ptr<ui::Button> historyButton;
    std::shared_ptr<ui::Button> favoriteButton;
    std::shared_ptr<ui::Label> storeNum, historyNum, favoriteNum;
    std::shared_ptr<ui::Button> myFriendsButton;
    std::shared_ptr<ui::Button> addFriendsButton; // the follow button of another user's page
    std::shared_ptr<ui::View> concernView; // holds the medal strip
    std::shared_ptr<ui::ScrollView> scrollView; // the medal strip
    double myFriendButtonRightMargin = 22;
    double medalStripHeight = 71;

    void build();
    // The name to title lists with: the name label's text, or "APP用户" when it is empty.
    std::string nameOrAppUser() const;
};
