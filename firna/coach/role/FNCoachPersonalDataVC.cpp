/*
 * Lets a coach or talent edit their persona, one field at a time. The screen keeps two records:
 * record is the object shared with the centre, and model is its own copy, which fill shows. An
 * edit copies model, changes one field and passes the copy to save, which sends the whole record
 * and writes to both only after the server accepts it. A picture is uploaded first and a phone
 * number is first changed on the account, so those two edits reach save from a reply. After a save
 * the centre is told through a notification.
 */
#include "firna/coach/role/FNCoachPersonalDataVC.h"

#include "firna/account/mine/FNModifyPhoneView.h"
#include "firna/account/mine/FNModifySignatureView.h"
#include "firna/account/mine/FNUpdateUserNameView.h"
#include "firna/account/settings/FNLogOutRoad.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"

// A null pointer is replaced by a fresh record, so the other methods can use record without a
// check. model is copied from *record, which works because record is declared first in the class
// and members are initialised in that order.
FNCoachPersonalDataVC::FNCoachPersonalDataVC(std::shared_ptr<FNCoachCenterInfoModel> centreRecord)
    : record(centreRecord ? std::move(centreRecord) : std::make_shared<FNCoachCenterInfoModel>())
    , model(*record)
{
}

void FNCoachPersonalDataVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("个人资料");
    // The background layer comes from the base class and may be absent, hence the check.
    if (layer_Bg)
        layer_Bg->hidden = true;
    const double width = view()->bounds().width();
    double y = DeviceUtils::StatusBarHeight() + 44 + 12;

    certificationStrip = ui::View::create(ui::Rect(0, y, width, certificationStripHeight));
    certificationStrip->setIdentifier("certificationStrip");
    certificationImage = ui::ImageView::create(ui::Rect(15, 10, 24, 24));
    certificationStrip->addSubview(certificationImage);
    view()->addSubview(certificationStrip);
    // Hiding the strip does not free its space, so its height is also set to 0 before y moves on.
    // The avatar then starts 10 below the strip's top for type 2, and 54 below it for type 1.
    if (type == 2) {
        certificationStrip->setHidden(true);
        certificationStripHeight = 0;
    } else if (type == 1) {
        certificationImage->setImage(ui::Image::named("renzheng-renzhengzhong"));
        // The badge says what it stands for, beside it on the strip.
        auto caption = ui::Label::create(ui::Rect(45, 10, width - 60, 24));
        caption->setIdentifier("certificationCaption");
        caption->setText("认证教练");
        caption->setFont(ui::Font::system(14, ui::FontWeight::Medium));
        caption->setTextColor(colorWithHexString("#FF7712"));
        certificationStrip->addSubview(caption);
    }
    y += certificationStripHeight + 10;

    userHeadImage = ui::ImageView::create(ui::Rect((width - 84) / 2, y, 84, 84));
    userHeadImage->setIdentifier("userHeadImage");
    userHeadImage->layer().cornerRadius = 42;
    userHeadImage->setClipsToBounds(true);
    userHeadImage->setUserInteractionEnabled(true);
    userHeadImage->addGestureRecognizer(ui::TapGestureRecognizer::create(
        core::whileAlive(this, [](FNCoachPersonalDataVC& self, ui::GestureRecognizer&) { self.TouchUserHeadButton(); })));
    view()->addSubview(userHeadImage);
    // The avatar's 84 plus a gap of 16 before the first row.
    y += 100;

    // One row per field: its title on the left, its value on the right, a clear button over both.
    auto row = [&](const char* identifier, const char* title, void (FNCoachPersonalDataVC::*action)(ui::Button&)) {
        // The helper reads and advances y by reference, so the order of the calls below is the
        // order on screen. A row takes 50 plus a gap of 8.
        auto box = ui::View::create(ui::Rect(15, y, width - 30, 50));
        box->setBackgroundColor(ui::Color::whiteColor());
        box->layer().cornerRadius = 10;
        auto name = ui::Label::create(ui::Rect(15, 0, 90, 50));
        name->setText(title);
        name->setTextColor(colorWithHexString("#1D253D"));
        box->addSubview(name);
        // Starts where the title ends (15 + 90) and stops 15 before the box's right edge.
        auto value = ui::Label::create(ui::Rect(105, 0, width - 30 - 120, 50));
        value->setTextAlignment(ui::TextAlignment::Right);
        value->setTextColor(colorWithHexString("#787C8B"));
        box->addSubview(value);
        // Added after the two labels so that it lies over them and a tap anywhere in the row
        // reaches it.
        auto button = ui::Button::create(ui::ButtonType::Custom, box->bounds());
        button->setIdentifier(identifier);
        button->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        box->addSubview(button);
        view()->addSubview(box);
        y += 58;
        return value;
    };
    userName = row("nameRow", "姓名", &FNCoachPersonalDataVC::TouchUpdateUserNmae);
    userName->setIdentifier("userName");
    sexLabel = row("sexRow", "性别", &FNCoachPersonalDataVC::TouchUpdateSex);
    sexLabel->setIdentifier("sexLabel");
    skillLabel = row("skillRow", "滑雪技能", &FNCoachPersonalDataVC::TouchUpdateSkill);
    skillLabel->setIdentifier("skillLabel");
    phoneLabel = row("phoneRow", "手机号", &FNCoachPersonalDataVC::TouchUpdateUserPhone);
    phoneLabel->setIdentifier("phoneLabel");
    signatureBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, y, width - 30, 80));
    signatureBtn->setIdentifier("signatureBtn");
    signatureBtn->setBackgroundColor(ui::Color::whiteColor());
    signatureBtn->setTitleColor(colorWithHexString("#787C8B"));
    signatureBtn->titleLabel().setNumberOfLines(0);
    signatureBtn->layer().cornerRadius = 10;
    signatureBtn->addTarget(this, &FNCoachPersonalDataVC::TouchSignatureBtn, ui::ControlEvent::TouchUpInside);
    view()->addSubview(signatureBtn);
    // Runs last, because fill writes to the labels and the signature button created above.
    fill();
}

void FNCoachPersonalDataVC::fill()
{
    userHeadImage->setImageWithURL(model.avatar, ui::Image::named("DefaultAvatar"));
    userName->setText(model.name);
    // Any value other than 1 or 2 leaves the label as it is, so an unset sex shows no text at
    // first.
    if (model.sex == 1 || model.sex == 2)
        sexLabel->setText(model.sex == 1 ? "男" : "女");
    if (auto skill = FNSkillText(model.skill))
        skillLabel->setText(*skill);
    // A record without a phone number takes the locally stored one. It is written into model and
    // not just shown, so the next edit, which starts from a copy of model, sends it along.
    if (model.phone.empty())
        model.phone = core::textOf(LPUserDefaults::valueWithKey("userPhone"));
    phoneLabel->setText(model.phone);
    signatureBtn->setTitle(model.signature);
}

// Takes its own copy of the changed record and puts the identifying fields back from record, so no
// edit can alter them. The screen's model stays untouched until the server accepts, which means a
// refused edit needs no undoing.
void FNCoachPersonalDataVC::save(FNCoachCenterInfoModel changed, std::function<void()> saved)
{
    // What identifies the record is never changed here.
    changed.itemId = record->itemId;
    changed.userUid = record->userUid;
    changed.roleType = record->roleType;
    changed.wxOpenid = record->wxOpenid;
    // The callback keeps the same changed record that was sent, so what is stored after success is
    // exactly what the server accepted, even if model has moved on meanwhile.
    apiClients().coach.userPersonaInfoUpdateUserPersonaInfo(changed.toJson(),
        core::whileAlive(this, [changed, saved = std::move(saved)](FNCoachPersonalDataVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            *self.record = changed;
            self.model = changed;
            // The refill is queued on the main loop instead of running inside the reply. model is
            // already assigned by then, so fill shows the new values.
            core::RunLoop::main().post(core::whileAlive(&self, &FNCoachPersonalDataVC::fill));
            // Posted after record is updated. The centre answers by fetching the persona again and
            // writing it into that same record; this screen's model is not touched by that.
            core::NotificationCenter::defaultCenter().post("updateUserPersonaUI");
            // The argument defaults to an empty function, and calling an empty std::function would
            // throw.
            if (saved)
                saved();
        }));
}

// Builds an action sheet with one action for each choice. apply says which field the chosen number
// goes into, so sex and skill share the copying and saving.
void FNCoachPersonalDataVC::choose(const std::vector<std::pair<const char*, int64_t>>& choices,
    std::function<void(FNCoachCenterInfoModel&, int64_t)> apply)
{
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    for (const auto& [title, value] : choices) {
        // value = value makes a real copy of the structured binding, which a lambda could not
        // capture directly before C++20. The action runs after this loop has ended, so it needs
        // its own copy.
        sheet->addAction(ui::AlertAction::create(title, ui::AlertActionStyle::Default,
            core::whileAlive(this, [apply, value = value](FNCoachPersonalDataVC& self, ui::AlertAction&) {
                // Copied when the action is tapped and not when the sheet is built, so a save
                // accepted in between is not lost.
                FNCoachCenterInfoModel changed = self.model;
                apply(changed, value);
                self.save(std::move(changed));
            })));
    }
    // Has no handler, so cancelling sends nothing.
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void FNCoachPersonalDataVC::TouchUpdateSex(ui::Button&)
{
    // The numbers must match those fill translates back: 1 for "男", 2 for "女".
    choose({ { "男", 1 }, { "女", 2 } }, [](FNCoachCenterInfoModel& m, int64_t sex) { m.sex = sex; });
}

void FNCoachPersonalDataVC::TouchUpdateSkill(ui::Button&)
{
    choose({ { "单板", 1 }, { "双板", 2 }, { "单板/双板", 3 } }, [](FNCoachCenterInfoModel& m, int64_t skill) { m.skill = skill; });
}

void FNCoachPersonalDataVC::TouchUpdateUserNmae(ui::Button&)
{
    // The popup only delivers the new text; the label changes when the save has been accepted and
    // fill runs.
    FNUpdateUserNameView::initClick(core::whileAlive(this, [](FNCoachPersonalDataVC& self, const std::string& name) {
        FNCoachCenterInfoModel changed = self.model;
        changed.name = name;
        self.save(std::move(changed));
    }))->show();
}

void FNCoachPersonalDataVC::TouchSignatureBtn(ui::Button&)
{
    FNModifySignatureView::initClick(core::whileAlive(this, [](FNCoachPersonalDataVC& self, const std::string& signature) {
        FNCoachCenterInfoModel changed = self.model;
        changed.signature = signature;
        self.save(std::move(changed));
    }))->show();
}

void FNCoachPersonalDataVC::TouchUpdateUserPhone(ui::Button&)
{
    // Two requests follow each other: the account's phone is changed with the code first, and only
    // if that is accepted does the persona record get the new number through save. The sign-in is
    // ended last. A refused code returns early, so the user stays signed in with nothing changed.
    FNModifyPhoneView::initClick(core::whileAlive(this, [](FNCoachPersonalDataVC& self, const std::string& phone, const std::string& code) {
        apiClients().account.userModifyPhone(core::Json { { "phone", phone }, { "code", code } },
            core::whileAlive(&self, [phone](FNCoachPersonalDataVC& screen, bool success, const core::Json& reply) {
                if (screen.toastRequestProblem(success, reply))
                    return;
                FNCoachCenterInfoModel changed = screen.model;
                changed.phone = phone;
                screen.save(std::move(changed));
                FNLogOutRoad::endAfterPhoneChange();
            }));
    }))->show();
}

// MARK: - Avatar

void FNCoachPersonalDataVC::TouchUserHeadButton()
{
    // Created on the first tap and then reused; the member keeps it alive while its sheet is open.
    if (!m_avatarChooser) {
        m_avatarChooser = std::make_shared<FNAvatarChooser>(core::whileAlive(this, &FNCoachPersonalDataVC::uploadAvatar));
    }
    m_avatarChooser->presentSheet(*this);
}

void FNCoachPersonalDataVC::uploadAvatar(ui::ImagePtr picture)
{
    apiClients().uploads.QCloudFileUploadObject(std::move(picture), core::whileAlive(this, [](FNCoachPersonalDataVC& self, bool success, const std::string& url) {
        // A success without an address counts as a failure too, since saving it would replace the
        // avatar with an empty one.
        if (!success || url.empty())
            return showLoadingMeg(*self.view(), Api::kUploadFailedText, 1);
        // The copy is taken after the upload has finished, so edits accepted while it ran are
        // kept.
        FNCoachCenterInfoModel changed = self.model;
        changed.avatar = url;
        self.save(std::move(changed));
    }));
}
