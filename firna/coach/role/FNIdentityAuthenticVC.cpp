/*
 * Builds a scrolling application form, fills it from an earlier record when one was given, and
 * submits it. viewDidLoad calls buildForm first, since both the filling and layoutForm use the
 * views it creates. The photo picker reports back through two delegate methods: one stores its
 * list and marks it changed, the other lays the form out again. TouchSave checks the input and
 * decides what goes in `data`, uploading pictures first if needed; send then posts the body and
 * opens the result page on success.
 */
#include "firna/coach/role/FNIdentityAuthenticVC.h"

#include "firna/common/widgets/PhotoListUpload.h"

#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNCertificationResultVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

std::shared_ptr<ui::TextField> field(ui::View& parent, const char* identifier, const char* placeholder)
{
    auto f = ui::TextField::create();
    f->setIdentifier(identifier);
    f->setPlaceholder(placeholder);
    f->setBackgroundColor(ui::Color::whiteColor());
    f->layer().cornerRadius = 10;
    f->leftView = ui::View::create({ 0, 0, 12, 44 }); // the text and placeholder stand off the rounded edge
    f->leftViewMode = ui::TextFieldViewMode::Always;
    parent.addSubview(f);
    return f;
}

}

// Only stores the record; viewDidLoad reads it later, and its presence alone makes this a
// re-submission.
FNIdentityAuthenticVC::FNIdentityAuthenticVC(std::optional<FNUserCertificateModel> record)
    : model(std::move(record))
{
}

void FNIdentityAuthenticVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("身份认证");
    FNApplyRoleLook(*this, "F0F2FA", "CEE6FC");
    roleType = 0;
    isResubmission = false;
    picturesChanged = false;
    // The views must exist before the record's values are written into them and before layoutForm
    // reads the picker's frame.
    buildForm();
    if (model) {
        isResubmission = true;
        roleType = model->roleType;
        // A roleType that matches neither constant leaves both buttons unselected.
        coachRoleButton->setSelected(roleType == FNPersonaRoleTypeCoach);
        talentRoleButton->setSelected(roleType == FNPersonaRoleTypeTalent);
        nameField->setText(model->name);
        describeTextView->setText(model->text);
        phoneField->setText(model->phone);
        // `data` is one string of addresses. Its parts feed the picker and the counter, while the
        // string itself stays in the record so that TouchSave can send it back unaltered.
        const auto urls = photopicker::splitUrls(model->data);
        photoView->offersCamera = true;
        photoView->setNetworkPhotos(urls);
        setPictureCount(urls.size());
    }
    layoutForm();
}

void FNIdentityAuthenticVC::buildForm()
{
    const double width = view()->bounds().width();
    // The form scrolls below the clear navigation bar, never under its title and back arrow.
    const double barBottom = DeviceUtils::StatusBarHeight() + 44;
    // The lower bound of 0 keeps the height from going negative when the view is shorter than the
    // bar.
    formView = ui::ScrollView::create(ui::Rect(0, barBottom, width, std::max(0.0, view()->bounds().height() - barBottom)));
    // The frame already starts below the bar, so an automatic inset would move the content down a
    // second time.
    formView->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    formView->setIdentifier("formView");
    view()->addSubview(formView);

    // Makes both role buttons alike. The tag carries the choice, because TouchRole subtracts 1000
    // from it: 1002 becomes role 2.
    auto role = [&](const char* identifier, const char* title, int tag) {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setIdentifier(identifier);
        button->setTitle(title);
        button->setTag(tag);
        button->setTitleColor(colorWithHexString("#1D253D"));
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Selected);
        button->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor()));
        button->setBackgroundImage(ui::Image::withColor(baseColor()), ui::ControlState::Selected);
        button->layer().cornerRadius = 10;
        // Without clipping, the square background images would cover the rounded corners.
        button->setClipsToBounds(true);
        button->addTarget(this, &FNIdentityAuthenticVC::TouchRole, ui::ControlEvent::TouchUpInside);
        formView->addSubview(button);
        return button;
    };
    coachRoleButton = role("coachRoleButton", "教练", 1001);
    talentRoleButton = role("talentRoleButton", "滑雪达人", 1002);
    nameField = field(*formView, "nameField", "填写您的姓名");
    phoneField = field(*formView, "phoneField", "填写您的手机号");
    describeTextView = ui::TextView::create();
    describeTextView->setIdentifier("describeTextView");
    describeTextView->setBackgroundColor(ui::Color::whiteColor());
    setPlaceholderStr(*describeTextView, "请输入");
    setPlaceholderColor(*describeTextView, colorWithHexString("#787C8B"));
    setMaximumLimit(*describeTextView, 200);
    setCharacterLengthPrompt(*describeTextView, true);
    formView->addSubview(describeTextView);
    pictureLabel = ui::Label::create();
    pictureLabel->setIdentifier("pictureLabel");
    pictureLabel->setTextColor(colorWithHexString("#1D253D"));
    pictureLabel->setFont(ui::Font::system(FNScaledFontSize(14)));
    formView->addSubview(pictureLabel);
    // Writes to pictureLabel, so it has to come after the label is created.
    setPictureCount(0);

    // The application asks for pictures: the picker offers photos only.
    auto manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
    photoContainer = ui::View::create();
    photoContainer->setIdentifier("photoContainer");
    photoContainer->setBackgroundColor(ui::Color::whiteColor());
    formView->addSubview(photoContainer);
    // This is the starting size: at a width of 390 it is 390 − 32 = 358 by ceil(93.6) = 94.
    // layoutForm reads the picker's current frame instead, so a later change of size is followed.
    photoView = photopicker::PhotoView::create(
        ui::Rect(0, 0, width - std::ceil(0.08 * width), std::ceil(0.24 * width)), manager);
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    photoView->setDelegate(this);
    photoContainer->addSubview(photoView);

    saveButton = ui::Button::create(ui::ButtonType::Custom);
    saveButton->setIdentifier("saveButton");
    saveButton->setTitle("提交认证");
    saveButton->setTitleColor(ui::Color::whiteColor());
    saveButton->setBackgroundColor(baseColor());
    saveButton->layer().cornerRadius = 15;
    saveButton->addTarget(this, &FNIdentityAuthenticVC::TouchSave, ui::ControlEvent::TouchUpInside);
    formView->addSubview(saveButton);
}

// Places the rows from top to bottom with a running y, so it can run again at any time after
// buildForm. With a picker 94 high, the role buttons sit at 12, the fields at 68 and 124, the
// description at 180, the count at 312, the picker at 342 and the save button at 460, which gives
// a content height of 550.
void FNIdentityAuthenticVC::layoutForm()
{
    const double width = view()->bounds().width();
    const double inset = std::ceil(0.04 * width);
    double y = 12;
    // The two buttons share the width left by three insets. At 390 the inset is ceil(15.6) = 16
    // and each half is (390 − 48) / 2 = 171, so the second button runs from 203 to 374.
    const double half = (width - 3 * inset) / 2;
    coachRoleButton->setFrame(ui::Rect(inset, y, half, 44));
    talentRoleButton->setFrame(ui::Rect(2 * inset + half, y, half, 44));
    y += 56;
    nameField->setFrame(ui::Rect(inset, y, width - 2 * inset, 44));
    y += 56;
    phoneField->setFrame(ui::Rect(inset, y, width - 2 * inset, 44));
    y += 56;
    describeTextView->setFrame(ui::Rect(inset, y, width - 2 * inset, 120));
    y += 132;
    pictureLabel->setFrame(ui::Rect(inset, y, width - 2 * inset, 24));
    y += 30;
    photoContainer->setFrame(ui::Rect(inset, y, photoView->frame().width(), photoView->frame().height()));
    y += photoContainer->frame().height() + 24;
    saveButton->setFrame(ui::Rect(inset, y, width - 2 * inset, 50));
    formView->setContentSize(ui::Size { width, y + 50 + 40 });
}

// The 96 bytes are enough: the fixed text takes under 50 in UTF-8 and a long adds at most 20. The
// 9 is part of the text, and the count is not clamped to it.
void FNIdentityAuthenticVC::setPictureCount(size_t count)
{
    char text[96];
    std::snprintf(text, sizeof text, "提交您的认证资料图片(可选填) %ld/9", static_cast<long>(count));
    pictureLabel->setText(text);
}

// Keeps a copy of the full list and ignores the other arguments. The flag is set even when the
// list is now empty, which lets TouchSave tell removed pictures from untouched ones.
void FNIdentityAuthenticVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool)
{
    setPictureCount(allList.size());
    pictures = allList;
    picturesChanged = true;
}

void FNIdentityAuthenticVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect&)
{
    // Everything below the picker depends on its height, so the whole form is placed again; before
    // formView exists there is nothing to place.
    if (formView)
        layoutForm();
}

// Clears both buttons before selecting the sender, so exactly one stays selected, also when the
// same one is tapped twice.
void FNIdentityAuthenticVC::TouchRole(ui::Button& sender)
{
    coachRoleButton->setSelected(false);
    talentRoleButton->setSelected(false);
    sender.setSelected(true);
    roleType = sender.tag() - 1000;
}

void FNIdentityAuthenticVC::TouchSave(ui::Button&)
{
    // The order of the entries is the order in which problems are reported. Role 0 means that no
    // button has been chosen; pictures are not checked because they are optional.
    const std::pair<bool, const char*> checks[] = {
        { roleType == 0, "选择您想要认证的角色" },
        { nameField->text().empty(), "填写您的姓名" },
        { phoneField->text().empty(), "填写您的手机号您的姓名" },
        { describeTextView->text().empty(), "填写您的申请内容描述" },
    };
    // Stops at the first failed check, so the user sees one message at a time and nothing is sent.
    for (const auto& [failed, text] : checks)
        if (failed)
            return showLoadingMeg(*view(), text, 1);

    // send also reads this body back through FNUserCertificateModel::fromJson for the result page,
    // so the keys serve both the server and that model.
    core::Json body { { "roleType", roleType }, { "name", nameField->text() }, { "phone", phoneField->text() }, { "text", describeTextView->text() } };
    // No upload is needed in this branch. If a re-submission had two pictures and the user removed
    // both, picturesChanged is true and the list empty, so the body goes without `data`; with the
    // pictures untouched, the old string is sent.
    if (!picturesChanged || pictures.empty()) {
        // Untouched earlier pictures go again as they were; none at all send no `data`.
        if (isResubmission && !picturesChanged && model && !model->data.empty())
            body["data"] = model->data;
        return send(std::move(body));
    }
    // New pictures are uploaded in list order; earlier pictures keep their addresses.
    photopicker::uploadChosenPhotos(pictures, core::whileAlive(this, [body](FNIdentityAuthenticVC& self, const std::string& joined) {
        // The captured body is const inside the lambda, so the joined addresses go into a copy.
        core::Json withPictures = body;
        withPictures["data"] = joined;
        self.send(std::move(withPictures));
    }));
}

// Posts the finished body and moves on only after a good reply. The handler keeps its own copy of
// the body, because the reply arrives after this call may have returned.
void FNIdentityAuthenticVC::send(core::Json body)
{
    auto handle = core::whileAlive(this, [body](FNIdentityAuthenticVC& self, bool success, const core::Json& reply) {
        // On a problem the form stays open with its input, so the user can submit again.
        if (self.toastRequestProblem(success, reply))
            return;
        // The result page is built from what was sent, not from the reply. The body has no status,
        // so it is set to under review here.
        FNUserCertificateModel sent = FNUserCertificateModel::fromJson(body);
        sent.status = FNApplicationStatusReview;
        auto result = std::make_shared<FNCertificationResultVC>(sent);
        if (auto* navigation = self.navigationController())
            navigation->pushViewController(result, true);
    });
    // The presence of an earlier record chooses the request; body and reply handling are the same
    // for both.
    if (isResubmission)
        apiClients().coach.userPersonaAddApplicationOne(body, handle);
    else
        apiClients().coach.requestuserPersonaAddApplicationWithParam(body, handle);
}

void FNIdentityAuthenticVC::viewWillAppear(bool animated)
{
    // The bar is cleared on each appearance, which includes coming back from a pushed page.
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}
