#pragma once

#include "firna/base/FNBaseViewController.h"

#include "firna/account/mine/FNAvatarChooser.h"
#include "firna/common/FNUserInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// "个人资料": the signed-in user's avatar, nickname, gender, board type and signature, each changed
// on its own and saved at once. The screen keeps the profile record it loaded (`model`), changes
// one field and sends the whole record to "user/setUserInfo"; after a successful save it redraws
// and posts "personInfoChangedSuccess" (the mine tab and the own home page reload). A new avatar
// is picked with the camera or from the photo library (cropped square), uploaded to the object
// store, and its address becomes the avatar field.
//
// The record is the server's: nothing is saved before one has loaded, and the fields the user
// cannot edit (`userUid`, `levelName`, `levelSort`, `phone`) are always sent as they were loaded.
class FNPersonalDataVC : public FNBaseViewController {
public:
    static constexpr const char* PersonInfoChangedSuccess = "personInfoChangedSuccess";

    // For tests: the working copy of the record (which a test may alter, as no row can, to show
    // what a save takes from the loaded record) and whether a record has loaded.
    struct TestView {
        FNUserInfoModel* model;
        bool hasLoadedRecord;
    };
    TestView testView() const;

    // The texts of the codes.
    static std::string genderText(const std::string& gender);
    static std::string skillText(const std::string& skill);

protected:
    void viewDidLoad() override;

private:
    // "user/userInfo"; the record becomes `model`, its phone "userPhone".
    void requestUserInfoWithParam();
    // Shows `model`.
    void updateUI();
    // Sends `model` whole to "user/setUserInfo".
    void uploadPersonalData();

    void TouchUpdateUserNmae(ui::Button& sender);
    void TouchSignatureBtn(ui::Button& sender);
    void TouchUpdateSkill(ui::Button& sender);
    void TouchUpdateSex(ui::Button& sender);
    // The avatar's tap.
    void TouchUserHeadButton();
    // The avatar's sheet: "拍照", "从相册中选择", "取消".
    void tuchHeadImgView();
    // The camera picker with cropping, or the settings alert when the camera is refused.
    void takePhoto();
    // The photo-library picker with cropping.
    void choosePhoto();
    // Uploads the picked picture; its address becomes the avatar and the record is saved.
    void requestGetTxCosUserKeyWithParam(ui::ImagePtr image);

    // True when a record has loaded; otherwise asks for it again and answers false.
    bool requireLoadedRecord();
    // The avatar's sheet and pickers, made on first use.
    FNAvatarChooser& avatarChooser();
    void showToast(const std::string& text);

    FNUserInfoModel model;
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> userSex;
    std::shared_ptr<ui::Label> userSkill;
    std::shared_ptr<ui::Button> signButton;

    std::optional<FNUserInfoModel> m_loaded;
    std::shared_ptr<FNAvatarChooser> m_avatarChooser;
};
