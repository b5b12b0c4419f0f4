/*
 * Lays out the phone, code and password form and turns it into a sign-in request. Two flows share
 * the fields: the code button checks the number, requests a code and, on status 200, starts the
 * countdown that blocks the button, while the save button checks the whole form and hands it to
 * LoginSession. Edits pass through a length limit as they are typed, and the checks on saving
 * count on it for the upper bounds. The fields and the countdown exist only once buildForm has
 * run.
 */
#include "firna/account/signin/FNRegisterAccountVC.h"

#include "firna/account/signin/FNSendCodeCountdown.h"
#include "firna/account/signin/LoginSession.h"
#include "firna/account/signin/TextFieldLengthLimit.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Pin.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::shared_ptr<ui::TextField> makeRegisterField(const std::string& identifier, const std::string& placeholder)
{
    auto field = ui::TextField::create();
    field->setIdentifier(identifier);
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::system(15));
    field->textColor = colorWithHexString("#1D253D");
    field->setBackgroundColor(ui::Color::whiteColor());
    field->layer().cornerRadius = 8;
    // An empty view 12 wide, shown at all times, works as padding between the rounded edge and the
    // text.
    field->leftView = ui::View::create({ 0, 0, 12, 44 });
    field->leftViewMode = ui::TextFieldViewMode::Always;
    return field;
}

}

// Constructor and destructor are defined here because the header only forward-declares
// FNSendCodeCountdown, and unique_ptr needs the complete type to destroy it.
FNRegisterAccountVC::FNRegisterAccountVC() = default;
FNRegisterAccountVC::~FNRegisterAccountVC() = default;

void FNRegisterAccountVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    // Read once, on load, so the creator has to set type before the view is loaded.
    setTitle(type == 1 ? "忘记密码" : "注册账号");
    buildForm();
}

void FNRegisterAccountVC::buildForm()
{
    installForbiddenSelect();
    auto& root = *view();
    root.setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double side = 24, rowHeight = 48, gap = 16;

    Phone = makeRegisterField("Phone", "请输入手机号");
    Phone->keyboardType = ui::KeyboardType::NumberPad;
    root.addSubview(Phone);
    // Only this row has an absolute top. The later rows hang from the one before, so moving this
    // one moves the whole form.
    ui::pin(*Phone, ui::Pin().top(64 + 30).left(side).right(side).height(rowHeight));

    codeTF = makeRegisterField("codeTF", "请输入验证码");
    codeTF->keyboardType = ui::KeyboardType::NumberPad;
    root.addSubview(codeTF);
    // The right inset of 24 + 120 = 144 makes room for the code button: 24 margin, 108 button and
    // a gap of 12. Keep it in step with the button's width.
    ui::pin(*codeTF, ui::Pin().left(side).right(side + 120).height(rowHeight).below(Phone, gap));

    senderCodeBtn = ui::Button::create(ui::ButtonType::Custom);
    senderCodeBtn->setIdentifier("senderCodeBtn");
    senderCodeBtn->setTitle("发送验证码");
    senderCodeBtn->setTitleColor(colorWithHexString("#2E6BE5"));
    senderCodeBtn->titleLabel().setFont(ui::Font::system(14));
    senderCodeBtn->setBackgroundColor(ui::Color::whiteColor());
    senderCodeBtn->layer().cornerRadius = 8;
    senderCodeBtn->addTarget(this, &FNRegisterAccountVC::TouchsenderCodeBtn, ui::ControlEvent::TouchUpInside);
    root.addSubview(senderCodeBtn);
    keyboard::KeyboardManager::markFormAction(*Phone, *senderCodeBtn); // what the phone number is typed for
    ui::pin(*senderCodeBtn, ui::Pin().right(side).width(108).height(rowHeight).below(Phone, gap));

    password = makeRegisterField("password", "请设置6-18位字母和数字密码");
    password->secureTextEntry = true;
    root.addSubview(password);
    ui::pin(*password, ui::Pin().left(side).right(side).height(rowHeight).below(codeTF, gap));

    verifyPassword = makeRegisterField("verifyPassword", "请再次输入密码");
    verifyPassword->secureTextEntry = true;
    root.addSubview(verifyPassword);
    ui::pin(*verifyPassword, ui::Pin().left(side).right(side).height(rowHeight).below(password, gap));

    for (auto* field : { Phone.get(), codeTF.get(), password.get(), verifyPassword.get() })
        field->addTarget(this, &FNRegisterAccountVC::textFieldChanged, ui::ControlEvent::EditingChanged);

    SaveBtn = ui::Button::create(ui::ButtonType::Custom);
    SaveBtn->setIdentifier("SaveBtn");
    SaveBtn->setTitle("确定");
    SaveBtn->setTitleColor(ui::Color::whiteColor());
    SaveBtn->setBackgroundColor(baseColor());
    SaveBtn->layer().cornerRadius = 15;
    SaveBtn->addTarget(this, &FNRegisterAccountVC::TouchSave, ui::ControlEvent::TouchUpInside);
    root.addSubview(SaveBtn);
    ui::pin(*SaveBtn, ui::Pin().left(37).right(37).height(55).below(verifyPassword, 40));

    // Comes after the button is made, because the countdown takes a weak reference to it and would
    // otherwise have nothing to act on.
    m_countdown = FNSendCodeCountdown::withSecondsTitle(senderCodeBtn);
}

void FNRegisterAccountVC::textFieldChanged(ui::TextField& field)
{
    // The default covers both password fields. It is also the only place that keeps the upper
    // bound of 18, as TouchSave tests just the lower one.
    size_t limit = 18;
    if (&field == Phone.get())
        limit = 11;
    else if (&field == codeTF.get())
        limit = 4;
    limitTextFieldLength(field, limit);
}

void FNRegisterAccountVC::TouchsenderCodeBtn(ui::Button&)
{
    const std::string& phone = Phone->text();
    // The number is checked before anything is sent, so a mistyped one causes no request.
    if (phone.empty() || !isMobilePhoneNumber(phone)) {
        showLoadingMeg(*view(), kPhoneText, 1);
        return;
    }
    requestSendCode();
}

void FNRegisterAccountVC::requestSendCode()
{
    core::Json body = core::Json::object();
    body["phone"] = Phone->text();
    apiClients().account.requestSendCodeWithParam(body, api_paths::loginGetCode, core::whileAlive(this, [](FNRegisterAccountVC& self, bool success, const core::Json& reply) {
        // A failed call shows a fixed text and does not look into the reply for a message.
        if (!success) {
            showLoadingMeg(*self.view(), NetRequestManager::kTimeoutText, 1);
            return;
        }
        std::string msg = NetResponseEnvelope::msgOf(reply);
        // The server's message is shown for a refusal as well as for success; only status 200
        // starts the countdown, so after a refusal the button can be tapped again at once.
        if (!msg.empty())
            showLoadingMeg(*self.view(), msg, 1);
        if (NetResponseEnvelope::statusOf(reply) == 200)
            self.openCountdown();
    }));
}

void FNRegisterAccountVC::openCountdown()
{
    // The countdown ignores a start while it is running, so a second reply does not set it back to
    // 59.
    m_countdown->start(59);
}

FNRegisterAccountVC::TestView FNRegisterAccountVC::testView() const
{
    // Also works before the view has loaded: with no countdown yet, the answer is false.
    return { m_countdown && m_countdown->isRunning() };
}

void FNRegisterAccountVC::TouchSave(ui::Button&)
{
    const std::string& phone = Phone->text();
    const std::string& secret = password->text();
    // Only the first failure is reported, in the order number, password length, password
    // characters, code, repeated password. Lengths are counted in UTF-16 units: "abc12" has 5 and
    // is refused, "abc123" passes; a code of "123" is refused, "1234" passes. An empty password
    // gets the length message, as that test comes before the one on characters.
    const char* refusal = nullptr;
    if (phone.empty() || !isMobilePhoneNumber(phone))
        refusal = kPhoneText;
    else if (core::text::utf16Length(secret) <= 5)
        refusal = kPasswordLengthText;
    else if (!judgePassword(secret))
        refusal = kPasswordRuleText;
    else if (core::text::utf16Length(codeTF->text()) <= 3)
        refusal = kCodeText;
    else if (secret != verifyPassword->text())
        refusal = kMismatchText;
    if (refusal) {
        showLoadingMeg(*view(), refusal, 1);
        return;
    }
    requestLoginWithParam();
}

void FNRegisterAccountVC::requestLoginWithParam()
{
    LoginSession::Road road;
    // The number is passed twice: here for the steps after the reply, and in the request body for
    // the server. The value of type is not sent.
    road.phone = Phone->text();
    LoginSession::requestLogin(*this, LoginSession::requestBody(Phone->text(), password->text(), codeTF->text()), std::move(road));
}
