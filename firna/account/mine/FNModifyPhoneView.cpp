/*
 * Collects a new phone number and the SMS code sent to it, and hands both to the caller's block.
 * The factory builds the sheet through setAlertView; from then on the send button requests a code
 * and starts the countdown, while "确定" checks the two fields and closes the sheet. The two paths
 * share only the fields: confirming does not require that a code was requested from this sheet.
 * Whether the code is right is not checked here.
 */
#include "firna/account/mine/FNModifyPhoneView.h"

#include "firna/account/signin/TextFieldLengthLimit.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <cstdio>

std::shared_ptr<FNModifyPhoneView> FNModifyPhoneView::initClick(Block block)
{
    installForbiddenSelect();
    // The input is named by member pointer because the object, and with it the field, does not
    // exist yet at this point.
    return makeInputSheet(std::move(block), &FNModifyPhoneView::textField);
}

// Needs alertView, so addAlertView must have run. The width is what the 26-point inset leaves on
// both sides of the card, with every measure passed through scaled().
std::shared_ptr<ui::TextField> FNModifyPhoneView::makeField(const std::string& caption, double top, const std::string& identifier)
{
    auto field = ui::TextField::create();
    field->setIdentifier(identifier);
    double inset = scaled(26);
    field->setFrame(ui::Rect(inset, scaled(top), alertView->bounds().width() - 2 * inset, scaled(55)));
    field->setBackgroundColor(colorWithHexString("#F2F5F8"));
    field->layer().cornerRadius = scaled(15);
    field->keyboardType = ui::KeyboardType::NumberPad;
    field->addTarget(this, &FNModifyPhoneView::textFieldChanged, ui::ControlEvent::EditingChanged);
    alertView->addSubview(field);

    // The caption in the field's left view (always shown), laid over the field's left end.
    auto left = ui::View::create(ui::Rect(0, 0, scaled(90), scaled(55)));
    auto label = ui::Label::create(left->bounds());
    label->setText(caption);
    label->setFont(ui::Font::system(fontSize(16)));
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setTextAlignment(ui::TextAlignment::Center);
    left->addSubview(label);
    // With touches off, a tap on the caption goes to the field and starts editing.
    left->setUserInteractionEnabled(false);
    field->leftView = left;
    field->leftViewMode = ui::TextFieldViewMode::Always;
    return field;
}

void FNModifyPhoneView::setAlertView()
{
    // Must come first: the title and both fields are placed in alertView and measured against it.
    addAlertView(282);
    alertView->addSubview(makeTitleLabel("修改手机"));

    textField = makeField("新手机", 80, "textField");
    CodeTF = makeField("验证码", 150, "CodeTF");

    // The send-code button fills the code field's right view (always shown).
    auto right = ui::View::create(ui::Rect(0, 0, scaled(90), scaled(55)));
    CoderightBtn = ui::Button::create(ui::ButtonType::Custom, right->bounds());
    CoderightBtn->setIdentifier("CoderightBtn");
    CoderightBtn->setTitle("获取验证码");
    CoderightBtn->setTitleColor(baseColor());
    CoderightBtn->titleLabel().setFont(ui::Font::system(fontSize(14)));
    CoderightBtn->addTarget(this, &FNModifyPhoneView::touchSendCodeUpInside, ui::ControlEvent::TouchUpInside);
    right->addSubview(CoderightBtn);
    CodeTF->rightView = right;
    CodeTF->rightViewMode = ui::TextFieldViewMode::Always;

    addSheetButtons([this](ui::Button& sender) { touchUpInside(sender); });
}

void FNModifyPhoneView::textFieldChanged(ui::TextField& field)
{
    // Both fields share this handler, so the sender's address tells which limit applies.
    limitTextFieldLength(field, &field == CodeTF.get() ? 6 : 11);
}

void FNModifyPhoneView::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*this, text, 1);
}

void FNModifyPhoneView::touchSendCodeUpInside(ui::Button&)
{
    textField->resignFirstResponder();
    const std::string phone = textField->text();
    // Checked before the request, so a malformed number costs no SMS and starts no countdown.
    if (!isMobilePhoneNumber(phone))
        return showToast("请输入正确的手机号");
    // The sheet lives until the reply: a countdown may have to start after it was closed.
    auto self = std::static_pointer_cast<FNModifyPhoneView>(shared_from_this());
    core::Json params = core::Json::object();
    params["phone"] = phone;
    apiClients().account.requestSendCodeWithParam(params, api_paths::loginCode, [self](bool success, const core::Json& reply) {
        // The reply may carry the code itself: only its status reaches the log.
        core::log("login/code: %s status %lld", success ? "answered" : "failed", static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        // A failed call gets this fixed text; the server's own message is used only when it
        // answered.
        if (!success)
            return self->showToast("当前网络请求超时,请稍候再试");
        // The server's message is shown for a success as well as a refusal, but only status 200
        // starts the countdown.
        self->showToast(NetResponseEnvelope::msgOf(reply));
        if (NetResponseEnvelope::statusOf(reply) == 200)
            self->openCountdown();
    });
}

void FNModifyPhoneView::openCountdown()
{
    // Made once and reused, so that asking for another code restarts the same countdown and two
    // never write to the button's title.
    if (!countdown)
        countdown = FNSendCodeCountdown::withSecondsTitle(CoderightBtn);
    countdown->start(59);
}

void FNModifyPhoneView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    const std::string phone = textField->text();
    const std::string code = CodeTF->text();
    // The number must pass the format check, but the code need only be non-empty.
    if (isMobilePhoneNumber(phone) && !code.empty()) {
        if (!block)
            return;
        // The block may drop the last outside reference to the sheet; this one keeps the object
        // alive until dismiss() has returned.
        auto keep = shared_from_this();
        block(phone, code);
        dismiss();
        return;
    }
    // With both fields wrong, the number is named first; the code's text appears only once the
    // number is valid.
    showToast(!isMobilePhoneNumber(phone) ? "请输入正确的手机号" : "请输入短信验证码");
}
