/*
 * Builds the profile rows, loads the user's record and writes changes back to the server.
 * viewDidLoad makes the views and then starts the load, whose reply fills two copies: `model`,
 * which the edits change, and `m_loaded`, the reference for fields that must go back untouched. A
 * tap passes requireLoadedRecord, a sheet or the avatar chooser answers with a value, the value
 * goes into `model`, and uploadPersonalData sends the record. updateUI redraws from `model`,
 * queued on the main run loop after a load or an accepted save.
 */
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/mine/FNMineRow.h"
#include "firna/account/mine/FNModifySignatureView.h"
#include "firna/account/mine/FNUpdateUserNameView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <nlohmann/json.hpp>

namespace {

// Sizes both the avatar and its row. updateUI rounds the picture with a radius of 42, half of
// this, to make a circle; change the two together.
constexpr double kAvatarSide = 84;

}

// The codes are the ones TouchUpdateSex writes. Another value, "0" or "" for instance, gives an
// empty text, so the row shows no value.
std::string FNPersonalDataVC::genderText(const std::string& gender)
{
    if (gender == "1")
        return "男";
    if (gender == "2")
        return "女";
    return "";
}

// Must stay in step with the codes in TouchUpdateSkill: "3" is a code of its own for both boards,
// not a sum or a list. An unlisted code gives an empty text.
std::string FNPersonalDataVC::skillText(const std::string& skill)
{
    if (skill == "1")
        return "单板";
    if (skill == "2")
        return "双板";
    if (skill == "3")
        return "单板/双板";
    return "";
}

void FNPersonalDataVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    setTitle("个人资料");

    const double width = view()->bounds().width();
    double top = DeviceUtils::StatusBarHeight() + 44 + 15;

    // The avatar row: the picture itself takes the tap.
    auto avatarRow = ui::View::create(ui::Rect(15, top, width - 30, kAvatarSide + 24));
    avatarRow->setBackgroundColor(ui::Color::whiteColor());
    avatarRow->layer().cornerRadius = 10;
    auto avatarCaption = ui::Label::create(ui::Rect(15, 0, 100, avatarRow->bounds().height()));
    avatarCaption->setText("头像");
    avatarCaption->setFont(ui::Font::system(16));
    avatarCaption->setTextColor(colorWithHexString("#1D253D"));
    avatarRow->addSubview(avatarCaption);
    // Placed from the row's right edge: on a view 375 wide the row is 345, so the picture starts
    // at 345 - 15 - 84 = 246 and ends 15 short of the edge. The row is 84 + 24 = 108 high, which
    // leaves 12 above and below.
    userIcon = ui::ImageView::create(ui::Rect(avatarRow->bounds().width() - 15 - kAvatarSide, 12, kAvatarSide, kAvatarSide));
    userIcon->setIdentifier("userIcon");
    userIcon->setImage(ui::Image::named("DefaultAvatar"));
    userIcon->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Lets the picture receive the touches that the tap recognizer added further down depends on.
    userIcon->setUserInteractionEnabled(true);
    avatarRow->addSubview(userIcon);
    view()->addSubview(avatarRow);
    top = avatarRow->frame().maxY() + 10;

    struct Row {
        const char* caption;
        void (FNPersonalDataVC::*action)(ui::Button&);
        std::shared_ptr<ui::Label>* value;
        const char* identifier;
    };
    // Each entry carries the address of the label field it fills, so the loop can store the new
    // label in the member that updateUI later writes to. The order here is the order on screen,
    // and the tags run 1000, 1001, 1002 with it.
    const Row rows[] = {
        { "昵称", &FNPersonalDataVC::TouchUpdateUserNmae, &userName, "userName" },
        { "性别", &FNPersonalDataVC::TouchUpdateSex, &userSex, "userSex" },
        { "单双板", &FNPersonalDataVC::TouchUpdateSkill, &userSkill, "userSkill" },
    };
    int tag = 1000;
    for (const auto& row : rows) {
        auto line = FNMineRow::create(row.caption, tag++, top, width);
        line->button->addTarget(this, row.action, ui::ControlEvent::TouchUpInside);
        *row.value = FNMineRow::valueLabel(row.identifier);
        line->setValueView(*row.value, width - 200, 20);
        view()->addSubview(line);
        top = line->frame().maxY() + 10;
    }

    // The signature: a caption over a button whose title is the signature.
    auto signatureRow = ui::View::create(ui::Rect(15, top, width - 30, 120));
    signatureRow->setBackgroundColor(ui::Color::whiteColor());
    signatureRow->layer().cornerRadius = 10;
    auto signatureCaption = ui::Label::create(ui::Rect(15, 10, 200, 22));
    signatureCaption->setText("个性签名");
    signatureCaption->setFont(ui::Font::system(16));
    signatureCaption->setTextColor(colorWithHexString("#1D253D"));
    signatureRow->addSubview(signatureCaption);
    signButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 38, signatureRow->bounds().width() - 30, 72));
    signButton->setIdentifier("signButton");
    signButton->setTitleColor(colorWithHexString("#787C8B"));
    signButton->titleLabel().setFont(ui::Font::system(14));
    signButton->titleLabel().setNumberOfLines(3);
    signButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    signButton->contentVerticalAlignment = ui::ContentVerticalAlignment::Top;
    signButton->addTarget(this, &FNPersonalDataVC::TouchSignatureBtn, ui::ControlEvent::TouchUpInside);
    signatureRow->addSubview(signButton);
    view()->addSubview(signatureRow);

    userIcon->addGestureRecognizer(ui::TapGestureRecognizer::create(
        core::whileAlive(this, [](FNPersonalDataVC& self, ui::GestureRecognizer&) { self.TouchUserHeadButton(); })));

    // Comes last because the reply leads to updateUI, which uses the picture, the three labels and
    // the signature button without checking them for null.
    requestUserInfoWithParam();
}

// The pointer leads into the screen itself, so it must not be used after the screen is gone.
// Changes made through it go into the next save, apart from the fields uploadPersonalData
// restores.
FNPersonalDataVC::TestView FNPersonalDataVC::testView() const
{
    // The working copy is the screen's own, never a constant object.
    return { const_cast<FNUserInfoModel*>(&model), m_loaded.has_value() };
}

void FNPersonalDataVC::requestUserInfoWithParam()
{
    // A pending request keeps the screen until it answers.
    auto self = std::static_pointer_cast<FNPersonalDataVC>(shared_from_this());
    apiClients().account.requestUserInfoWithParam(core::Json::object(), [self](bool success, const core::Json& reply) {
        core::log("user/userInfo: %s status %lld", success ? "answered" : "failed",
            static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self->showToast(NetResponseEnvelope::msgOf(reply));
        // Reached with status 200 alone. Both failure exits above leave `model` and `m_loaded` as
        // they were, so a failed reload does not cost the user a record already held.
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        FNUserInfoModel loaded = FNUserInfoModel::fromJson(data);
        if (loaded.userUid.empty()) {
            // Not a profile: nothing to edit, and nothing that could be saved over the user's.
            core::logLine("user/userInfo: the reply carries no profile");
            return;
        }
        // Both copies start out equal. Edits then touch `model`, while `m_loaded` keeps the
        // server's values and, by having a value at all, unlocks editing.
        self->model = loaded;
        self->m_loaded = loaded;
        const core::Json& phone = core::member(data, "phone");
        // A null phone leaves the stored "userPhone" as it is instead of overwriting it with an
        // empty text.
        if (!phone.is_null())
            LPUserDefaults::saveValue(core::textOf(phone), "userPhone");
        // updateUI takes no data along: it reads `model` when it runs, so it shows whatever the
        // record holds by then.
        core::RunLoop::main().post(core::whileAlive(self.get(), &FNPersonalDataVC::updateUI));
    });
}

void FNPersonalDataVC::updateUI()
{
    userIcon->setImageWithURL(model.avatar, ui::Image::named("DefaultAvatar"));
    userIcon->layer().cornerRadius = 42;
    userIcon->setClipsToBounds(true);
    userName->setText(model.name);
    userSex->setText(genderText(model.gender));
    userSkill->setText(skillText(model.skill));
    signButton->setTitle(model.signature);
}

// Gate for the edit handlers. A false answer ends the tap: the new load does not resume it, so the
// user has to tap again once the record is there.
bool FNPersonalDataVC::requireLoadedRecord()
{
    if (m_loaded)
        return true;
    core::logLine("personal data: no profile loaded yet; loading it again");
    requestUserInfoWithParam();
    return false;
}

// Works on a copy of `model`, so restoring the fixed fields does not alter the screen's own
// record. If `model.phone` were "B" and the loaded phone "A", "A" would be sent.
void FNPersonalDataVC::uploadPersonalData()
{
    // A check of its own besides requireLoadedRecord, because without a loaded record there is
    // nothing to take the fixed fields from, and a save would send a mostly empty profile.
    if (!m_loaded) {
        core::logLine("personal data: nothing is saved before a profile has loaded");
        return;
    }
    // The fields the user cannot edit go back as they were loaded.
    FNUserInfoModel record = model;
    record.userUid = m_loaded->userUid;
    record.levelName = m_loaded->levelName;
    record.levelSort = m_loaded->levelSort;
    record.phone = m_loaded->phone;
    auto self = std::static_pointer_cast<FNPersonalDataVC>(shared_from_this());
    apiClients().account.userSetUserInfo(record.toJson(), [self](bool success, const core::Json& reply) {
        core::log("user/setUserInfo: %s status %lld", success ? "answered" : "failed",
            static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        // A refused save shows the fixed upload text, unlike the load, which shows the server's
        // own message.
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self->showToast(Api::kUploadFailedText);
        // The redraw is queued; the observers hear of the change at once, before it.
        core::RunLoop::main().post(core::whileAlive(self.get(), &FNPersonalDataVC::updateUI));
        core::NotificationCenter::defaultCenter().post(PersonInfoChangedSuccess);
    });
}

// The sheet answers later, perhaps after the screen has closed, so its block is bound through
// whileAlive and not to a bare `this`. The name goes into `model` first, since uploadPersonalData
// takes no argument and reads it from there.
void FNPersonalDataVC::TouchUpdateUserNmae(ui::Button&)
{
    if (!requireLoadedRecord())
        return;
    FNUpdateUserNameView::initClick(core::whileAlive(this, [](FNPersonalDataVC& self, const std::string& name) {
        self.model.name = name;
        self.uploadPersonalData();
    }))->show();
}

// Same path as the nickname, with the signature as the one field changed before the whole record
// is sent.
void FNPersonalDataVC::TouchSignatureBtn(ui::Button&)
{
    if (!requireLoadedRecord())
        return;
    FNModifySignatureView::initClick(core::whileAlive(this, [](FNPersonalDataVC& self, const std::string& signature) {
        self.model.signature = signature;
        self.uploadPersonalData();
    }))->show();
}

namespace {

// An action sheet without title or message: one action per choice, then "取消".
std::shared_ptr<ui::AlertController> choiceSheet(const std::vector<std::pair<std::string, std::function<void()>>>& choices)
{
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    for (const auto& [title, chosen] : choices) {
        // The init-capture copies the callback into the action. The action outlives this loop and
        // the list passed in, so a reference to `chosen` would dangle by the time the user taps.
        sheet->addAction(ui::AlertAction::create(title, ui::AlertActionStyle::Default, [chosen = chosen](ui::AlertAction&) {
            core::logLine("Delete Action");
            chosen();
        }));
    }
    // Cancelling touches neither `model` nor the server.
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel, [](ui::AlertAction&) { core::logLine("Cancel Action"); }));
    return sheet;
}

}

void FNPersonalDataVC::TouchUpdateSkill(ui::Button&)
{
    if (!requireLoadedRecord())
        return;
    // Makes one callback per choice, with its code bound in. The codes are string literals, so the
    // captured pointer is still valid when the user chooses. Picking "双板" sets `skill` to "2", and
    // after the save skillText turns that back into "双板".
    auto choose = [this](const char* code) {
        return core::whileAlive(this, [code](FNPersonalDataVC& self) {
            self.model.skill = code;
            self.uploadPersonalData();
        });
    };
    presentViewController(choiceSheet({ { "单板", choose("1") }, { "双板", choose("2") }, { "单板/双板", choose("3") } }), true);
}

void FNPersonalDataVC::TouchUpdateSex(ui::Button&)
{
    if (!requireLoadedRecord())
        return;
    auto choose = [this](const char* code) {
        return core::whileAlive(this, [code](FNPersonalDataVC& self) {
            // The record holds the choice in two fields, and both are set so that they agree in
            // the saved record. The row itself is drawn from `gender`.
            self.model.gender = code;
            self.model.sex = code;
            self.uploadPersonalData();
        });
    };
    presentViewController(choiceSheet({ { "男", choose("1") }, { "女", choose("2") } }), true);
}

void FNPersonalDataVC::TouchUserHeadButton()
{
    tuchHeadImgView();
}

// The chooser is made once and kept in a member, so the sheet and both pickers share one object
// and one callback. A picked picture comes back through requestGetTxCosUserKeyWithParam.
FNAvatarChooser& FNPersonalDataVC::avatarChooser()
{
    if (!m_avatarChooser) {
        m_avatarChooser = std::make_shared<FNAvatarChooser>(core::whileAlive(this, &FNPersonalDataVC::requestGetTxCosUserKeyWithParam));
    }
    return *m_avatarChooser;
}

void FNPersonalDataVC::tuchHeadImgView()
{
    if (!requireLoadedRecord())
        return;
    avatarChooser().presentSheet(*this);
}

// Neither this nor choosePhoto checks for a loaded record; the check inside uploadPersonalData
// still holds back the save.
void FNPersonalDataVC::takePhoto() { avatarChooser().takePhoto(*this); }

void FNPersonalDataVC::choosePhoto() { avatarChooser().choosePhoto(*this); }

// Two requests in a row: the picture is uploaded first, and its address can enter the record only
// once that has answered. The shared pointer keeps the screen through the upload, so the save that
// follows still goes out if the user has left meanwhile.
void FNPersonalDataVC::requestGetTxCosUserKeyWithParam(ui::ImagePtr image)
{
    auto self = std::static_pointer_cast<FNPersonalDataVC>(shared_from_this());
    apiClients().uploads.QCloudFileUploadObject(std::move(image), [self](bool success, const std::string& result) {
        // `result` has two meanings: the text to show when the upload failed, the picture's
        // address when it succeeded.
        if (!success)
            return self->showToast(result);
        // A success without an address counts as a failure; otherwise the save would replace the
        // user's avatar with an empty one.
        if (result.empty())
            return self->showToast(Api::kUploadFailedText);
        self->model.avatar = result;
        self->uploadPersonalData();
    });
}

// An empty text shows nothing, so callers can pass on a server message without checking it first.
void FNPersonalDataVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
