/*
 * Builds the new-password form, lays it out by hand and sends the password once the checks pass.
 * Each element has a getter that creates it and adds it to the view on the first call; viewDidLoad
 * calls them all, and from then on layout and the confirm handler read the members directly.
 * Layout therefore has to wait until the elements exist. The server's reply is shown as a toast,
 * and a status of 200 also closes the screen after a short delay.
 */
#include "firna/account/signin/FNPasswdSetController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "firna/net/ApiRequest.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace {

const char* const kTextColor = "#1D253D";

// Returns a label with neither parent nor frame: the calling getter adds it to the view, and
// layout later sizes it to its text.
std::shared_ptr<ui::Label> makeLabel(const std::string& identifier, const std::string& text, double size)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setText(text);
    label->setTextColor(colorWithHexString(kTextColor));
    label->setFont(ui::Font::system(size, ui::FontWeight::Medium));
    return label;
}

// Used for both password fields, so the two look the same and both hide what is typed.
std::shared_ptr<ui::TextField> makePasswordField(const std::string& identifier, const std::string& placeholder)
{
    auto field = ui::TextField::create();
    field->setIdentifier(identifier);
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    field->textColor = colorWithHexString(kTextColor);
    field->secureTextEntry = true;
    return field;
}

// The separator is an ordinary view with a background colour; its height of 1 comes from the
// layout pass.
std::shared_ptr<ui::View> makeLine(const std::string& identifier)
{
    auto line = ui::View::create();
    line->setIdentifier(identifier);
    line->setBackgroundColor(colorWithHexString("#F0F0F0"));
    return line;
}

}

const std::shared_ptr<ui::Label>& FNPasswdSetController::userNameLabel()
{
    if (!m_userNameLabel) {
        // The profile is read only when the label is made, so a name changed later does not appear
        // on an open screen. Without a profile the prefix stands alone.
        auto profile = ZKTools::shareInstance().UserInfo();
        m_userNameLabel = makeLabel("userNameLabel", "用户账户：" + (profile ? profile->name : std::string()), 16);
        view()->addSubview(m_userNameLabel);
    }
    return m_userNameLabel;
}

const std::shared_ptr<ui::Label>& FNPasswdSetController::pwdLabel()
{
    if (!m_pwdLabel) {
        m_pwdLabel = makeLabel("pwdLabel", "新密码", 15);
        view()->addSubview(m_pwdLabel);
    }
    return m_pwdLabel;
}

const std::shared_ptr<ui::TextField>& FNPasswdSetController::pwdField()
{
    if (!m_pwdField) {
        m_pwdField = makePasswordField("pwdField", "请输入新密码");
        view()->addSubview(m_pwdField);
    }
    return m_pwdField;
}

const std::shared_ptr<ui::View>& FNPasswdSetController::pwdLine()
{
    if (!m_pwdLine) {
        m_pwdLine = makeLine("pwdLine");
        view()->addSubview(m_pwdLine);
    }
    return m_pwdLine;
}

const std::shared_ptr<ui::Label>& FNPasswdSetController::pwdReLabel()
{
    if (!m_pwdReLabel) {
        m_pwdReLabel = makeLabel("pwdReLabel", "确认密码", 15);
        view()->addSubview(m_pwdReLabel);
    }
    return m_pwdReLabel;
}

const std::shared_ptr<ui::TextField>& FNPasswdSetController::pwdReField()
{
    if (!m_pwdReField) {
        m_pwdReField = makePasswordField("pwdReField", "请再次输入新密码");
        view()->addSubview(m_pwdReField);
    }
    return m_pwdReField;
}

const std::shared_ptr<ui::View>& FNPasswdSetController::pwdReLine()
{
    if (!m_pwdReLine) {
        m_pwdReLine = makeLine("pwdReLine");
        view()->addSubview(m_pwdReLine);
    }
    return m_pwdReLine;
}

// viewDidLoad calls this getter last, and viewDidLayoutSubviews takes the button's presence as the
// sign that the whole form exists. A new element that layout touches must be created before it.
const std::shared_ptr<ui::Button>& FNPasswdSetController::confirmBtn()
{
    if (!m_confirmBtn) {
        m_confirmBtn = ui::Button::create(ui::ButtonType::Custom);
        m_confirmBtn->setIdentifier("confirmBtn");
        m_confirmBtn->setTitle("确认");
        m_confirmBtn->setTitleColor(ui::Color::whiteColor());
        m_confirmBtn->titleLabel().setFont(ui::Font::named("Arial-BoldMT", 17));
        m_confirmBtn->setBackgroundColor(colorWithHexString("#A0C728"));
        m_confirmBtn->layer().cornerRadius = 15;
        m_confirmBtn->setClipsToBounds(true);
        m_confirmBtn->addTarget(this, &FNPasswdSetController::confirmButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(m_confirmBtn);
    }
    return m_confirmBtn;
}

void FNPasswdSetController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    installForbiddenSelect();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle("密码");
    // These getters are called for their side effect, creating and adding the element; the
    // returned references are not needed.
    userNameLabel();
    pwdLabel();
    pwdField();
    pwdLine();
    pwdReLabel();
    pwdReField();
    pwdReLine();
    confirmBtn();
}

void FNPasswdSetController::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    // A layout pass may come before the elements are made. The button is created last, so once it
    // is there the members dereferenced below are there too.
    if (!m_confirmBtn)
        return;
    const ui::Rect bounds = view()->bounds();
    const ui::Rect screen = ui::Screen::bounds();
    const double left = 18;
    // Both dimensions must reach their limit: 390 by 844 gives 118, while 375 by 667 fails on
    // height and gives 94.
    const double top = screen.width() >= 375 && screen.height() >= 812 ? 118 : 94;
    auto placeLabel = [](ui::Label& label, double x, double y) {
        // The huge limit leaves the text unconstrained, so the label gets its natural size.
        ui::Size size = label.sizeThatFits({ 1e6, 1e6 });
        label.setFrame({ x, y, size.width, size.height });
    };
    auto placeField = [&](ui::TextField& field, double x, const ui::Label& beside) {
        const double height = 30;
        // Centres the field on its label and keeps the same margin on the right as on the left:
        // with x 120 in a view 390 wide, the width is 390 - 120 - 18 = 252.
        field.setFrame({ x, beside.frame().midY() - height / 2, bounds.width() - x - left, height });
    };

    // The order of these steps matters, since each frame is worked out from one set just before
    // it.
    placeLabel(*m_userNameLabel, left, top);
    placeLabel(*m_pwdLabel, left, m_userNameLabel->frame().maxY() + 35);
    // Both fields take their x from the first label, so they stay aligned even if the second label
    // has another width.
    const double fieldX = m_pwdLabel->frame().maxX() + 50;
    placeField(*m_pwdField, fieldX, *m_pwdLabel);
    m_pwdLine->setFrame({ 0, m_pwdLabel->frame().maxY() + 25, bounds.width(), 1 });
    placeLabel(*m_pwdReLabel, left, m_pwdLine->frame().maxY() + 25);
    placeField(*m_pwdReField, fieldX, *m_pwdReLabel);
    m_pwdReLine->setFrame({ 0, m_pwdReLabel->frame().maxY() + 25, bounds.width(), 1 });
    // Anchored to the bottom edge and not to the fields: in a view 800 high it starts at 701 and
    // ends at 756, which leaves 44 below.
    m_confirmBtn->setFrame({ 37, bounds.height() - 44 - 55, bounds.width() - 74, 55 });
}

void FNPasswdSetController::confirmButtonClick()
{
    // Whichever field is being edited gives up the keyboard first, on a refusal as well as on
    // sending.
    m_pwdField->resignFirstResponder();
    m_pwdReField->resignFirstResponder();
    const std::string& secret = m_pwdField->text();
    const std::string& again = m_pwdReField->text();
    const char* refusal = nullptr;
    // The order decides which message appears, as only the first failure is reported. With "abc1"
    // in the first field and nothing in the second, the user is asked to repeat the password and
    // is not told that the two differ.
    if (secret.empty())
        refusal = kEnterText;
    else if (again.empty())
        refusal = kEnterAgainText;
    else if (!judgePassword(secret))
        refusal = kRuleText;
    else if (secret != again)
        refusal = kMismatchText;
    if (refusal) {
        showLoadingMeg(*view(), refusal, 1);
        return;
    }

    core::Json body = core::Json::object();
    // The body takes its own copy of the text, so the request does not depend on the field after
    // this method returns.
    body["password"] = secret;
    auto onReply = [](FNPasswdSetController& self, bool success, const core::Json& reply) {
        if (!success) {
            std::string text = FNRequestErrorModel::failureText(reply);
            if (!text.empty())
                showLoadingMeg(*self.view(), text, 1);
            return;
        }
        std::string msg = NetResponseEnvelope::msgOf(reply);
        // Shown whatever the status, so the user also sees why the server refused. Only 200 goes
        // on to close the screen.
        if (!msg.empty())
            showLoadingMeg(*self.view(), msg, 1);
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return;
        // Nothing to close when the screen has already been left.
        core::RunLoop::main().postAfter(1.0, core::whileAlive(&self, [](FNPasswdSetController& screen) {
            // The delay equals the toast's duration, which lets the message be read. By then
            // another screen may lie on top, and an unconditional pop would remove that one
            // instead.
            if (auto* navigation = screen.navigationController())
                if (navigation->topViewController() == &screen)
                    navigation->popViewController(true);
        }));
    };
    apiClients().account.send(api_paths::userSetPassWord, body, core::whileAlive(this, onReply));
}
