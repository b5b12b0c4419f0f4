#pragma once

#include "firna/account/mine/FNAvatarChooser.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNCoachCenterInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>

// "个人资料" of a coach or talent: avatar (camera or album), name, sex, skill, signature and phone.
// Every change is made on a copy of the centre's record and saved whole
// ("userPersonaInfo/updateUserPersonaInfo"); only a 200 save writes it into the centre's record,
// refills the screen and posts "updateUserPersonaUI"; a refusal or failure leaves screen and
// record as they were. The record's id, user id, role and payee are always the loaded ones. An
// accepted phone change ends the sign-in.
class FNCoachPersonalDataVC : public FNBaseViewController {
public:
    explicit FNCoachPersonalDataVC(std::shared_ptr<FNCoachCenterInfoModel> record);
    int64_t type = 0;

protected:
    void viewDidLoad() override;

private:
    void TouchUserHeadButton();
    void TouchUpdateSex(ui::Button&);
    void TouchUpdateSkill(ui::Button&);
    void TouchUpdateUserNmae(ui::Button&);
    void TouchSignatureBtn(ui::Button&);
    void TouchUpdateUserPhone(ui::Button&);
    // Saves `changed` (a copy of the record with one change); `saved` runs after a 200.
    void save(FNCoachCenterInfoModel changed, std::function<void()> saved = {});
    void fill();
    void choose(const std::vector<std::pair<const char*, int64_t>>& choices, std::function<void(FNCoachCenterInfoModel&, int64_t)> apply);
    void uploadAvatar(ui::ImagePtr picture);

    std::shared_ptr<FNCoachCenterInfoModel> record; // the centre's
    FNCoachCenterInfoModel model; // what the screen shows
    std::shared_ptr<ui::ImageView> userHeadImage;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> sexLabel;
    std::shared_ptr<ui::Label> skillLabel;
    std::shared_ptr<ui::Label> phoneLabel;
    std::shared_ptr<ui::Button> signatureBtn;
    std::shared_ptr<ui::View> certificationStrip;
    std::shared_ptr<ui::ImageView> certificationImage;
    double certificationStripHeight = 44;
    std::shared_ptr<FNAvatarChooser> m_avatarChooser;
};
