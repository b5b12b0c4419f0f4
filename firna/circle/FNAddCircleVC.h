#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"
#include "firna/social/friends/FNFriendInfoModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class ScrollView;
class Switch;
class TextField;
class TextView;
}

// The post composer, pushed by the circle header with the picker's manager holding the chosen
// media (up to nine pictures or one video). A title of at least 20 units, a body, the media, a
// cover of the user's choice for a video, and co-creators among the user's friends while the
// switch is on. "发布" uploads the media (a video as MP4, converted when it is not one), then
// creates the post ("circle/insert"), closes and announces "haveNewCircleData". Every check or
// upload failure ends the attempt with a one-second toast and keeps the input.
class FNAddCircleVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    ~FNAddCircleVC() override;

    void setManager(std::shared_ptr<photopicker::PhotoManager> manager) { m_manager = std::move(manager); }
    const std::shared_ptr<photopicker::PhotoManager>& manager() const { return m_manager; }
    // The cover picker: one photo, free crop (made on first use).
    const std::shared_ptr<photopicker::PhotoManager>& coverManager();

    // For tests: what the form holds besides its views.
    struct TestView {
        const std::vector<photopicker::PhotoModel>& PhotoModelList;
        const std::vector<FNFriendInfoModel>& friendsArray;
    };
    TestView testView() const { return { PhotoModelList, friendsArray }; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::vector<photopicker::PhotoModel> PhotoModelList;
    std::shared_ptr<ui::ImageView> coverImage;
    std::shared_ptr<ui::Button> coverBtn;
    std::shared_ptr<ui::TextField> TitileTF;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Switch> Switch;
    std::shared_ptr<ui::Button> selectButton;
    std::shared_ptr<ui::View> FriendView;
    std::vector<FNFriendInfoModel> friendsArray;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Button> senderButton;
    int64_t type = 2;

    void TouchToSenderBtn();
    void TouchToCoverBtn();
    void switchChange();
    void TouchSelectFriendView();
    // The co-creators the picker confirmed: one row each in the area, five rows high.
    void takeFriends(const std::vector<FNFriendInfoModel>& friends);
    std::shared_ptr<ui::View> createFriendViewList(size_t index, const FNFriendInfoModel& friendInfo);
    // "circle/insert" with the switch's creation and co-creators.
    void requestinsertcircleWithParam(int64_t postType, const std::string& content, const std::string& cover);
    // The video's MP4 file ready: read off the main loop first (one that cannot be played is
    // refused with a toast), then uploaded with its cover, then the post (the video road's second
    // half; the first finds or converts the file).
    void probeVideoFile(const std::string& fileUrl);
    void uploadVideoFile(const std::string& fileUrl);

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;

    void placeAll();
    void addSendButton();
    void makePhotoArea(double W);
    void makeCoverButton(const ui::Color& ink);
    void makeTextFields();
    void makeCreationChoice(const ui::Color& ink);
    void showChosenPhotos();
    void sendVideo(const photopicker::PhotoModel& video);
    void sendPictures();
    void failed(const std::string& text);
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    std::shared_ptr<photopicker::PhotoManager> m_coverManager;
    bool m_customCover = false;
    std::shared_ptr<ui::View> m_titleLine;
    std::shared_ptr<ui::View> m_creationLabel;
};
