/*
 * Requests an SMS code as soon as the view loads and signs in with the phone number and the typed
 * code. Sign-in starts either by itself, when the code view reports a complete code, or from the
 * confirm button; both end in the same request. A status of 200 for the code request starts the
 * countdown, which blocks the resend button until it runs out. Phone must be set before the view
 * loads, because the subtitle and the first request read it then.
 */
#include "firna/account/signin/FNVerificationCodeVC.h"

#include "firna/account/signin/FNSendCodeCountdown.h"
#include "firna/account/signin/LoginSession.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Pin.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

const char* const kLinkColor = "#2E6BE5";

// 88 on a phone at least 375 wide and 812 tall (home indicator), else 64.
double navigationHeight()
{
    ui::Rect screen = ui::Screen::bounds();
    return screen.width() >= 375 && screen.height() >= 812 ? 88 : 64;
}

// Scales with the screen and rounds up to a whole number: 0.16 of a width of 390 is 62.4 and
// becomes 63.
double widthFraction(double fraction)
{
    return std::ceil(ui::Screen::bounds().width() * fraction);
}

}

FNVerificationCodeVC::FNVerificationCodeVC() = default;
FNVerificationCodeVC::~FNVerificationCodeVC() = default;

std::string FNVerificationCodeVC::subtitleForPhone(const std::string& phone)
{
    // Masks four characters from index 3, so "12345678901" becomes "123****8901". The range ends
    // at index 6, so a text shorter than 7 cannot hold it and is shown unmasked.
    std::string shown = core::text::utf16Length(phone) >= 7 ? core::text::replaceUtf16Range(phone, 3, 4, "****") : phone;
    return "验证码已通过短信发送至 +86 " + shown;
}

void FNVerificationCodeVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // Besides building the form, this sends the first code request.
    initCostomView();
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void FNVerificationCodeVC::viewDidAppear(bool animated)
{
    FNBaseViewController::viewDidAppear(animated);
    // Runs on each appearance, so the code field takes the focus again when the user returns to
    // this screen.
    codeView->contentF->becomeFirstResponder();
}

void FNVerificationCodeVC::initCostomView()
{
    installForbiddenSelect();
    auto& root = *view();
    const double side = widthFraction(0.048);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setText("请输入验证码");
    titleLabel->setFont(ui::Font::boldSystem(FNScaledFontSize(22)));
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    root.addSubview(titleLabel);
    ui::pin(*titleLabel, ui::Pin().top(navigationHeight() + widthFraction(0.0773)).left(side));

    subTitleLabel = ui::Label::create();
    subTitleLabel->setIdentifier("subTitleLabel");
    subTitleLabel->setText(subtitleForPhone(Phone));
    subTitleLabel->setFont(ui::Font::boldSystem(FNScaledFontSize(14)));
    subTitleLabel->setTextColor(colorWithHexString("#787C8B"));
    root.addSubview(subTitleLabel);
    ui::pin(*subTitleLabel, ui::Pin().left(side).below(titleLabel, widthFraction(0.0667)));

    // The first argument is the length of the code; the test in TouchSaveBtn for more than 3
    // characters has to agree with it.
    codeView = KLCodeResignView::initWithCodeBits(4, false, false);
    codeView->setIdentifier("codeView");
    codeView->setBackgroundColor(ui::Color::clear());
    // The last digit starts the sign-in without a tap on the confirm button.
    codeView->setCodeResignCompleted(core::whileAlive(this, &FNVerificationCodeVC::requestLoginWithParamWithCode));
    // An incomplete code needs no reaction while typing; TouchSaveBtn reports it when the user
    // tries to confirm.
    codeView->setCodeResignUnCompleted([](const std::string&) {});
    root.addSubview(codeView);
    // Used again for the send button, so its right edge lines up with the code view's. A width of
    // 390 gives 56.16, rounded up to 57.
    const double codeSide = widthFraction(0.144);
    ui::pin(*codeView, ui::Pin().left(codeSide).right(codeSide).height(widthFraction(0.16)).below(subTitleLabel, widthFraction(0.1333)));

    senderCodeBtn = ui::Button::create(ui::ButtonType::Custom);
    senderCodeBtn->setIdentifier("senderCodeBtn");
    senderCodeBtn->setTitle("发送验证码");
    senderCodeBtn->setTitleColor(colorWithHexString(kLinkColor));
    senderCodeBtn->titleLabel().setFont(ui::Font::system(FNScaledFontSize(14)));
    // The title stays against the right edge, so it does not shift there as the count gives way to
    // the shorter resend title.
    senderCodeBtn->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    senderCodeBtn->addTarget(this, &FNVerificationCodeVC::TouchSenderCode, ui::ControlEvent::TouchUpInside);
    root.addSubview(senderCodeBtn);
    // Wide enough for the longest title ("59s 后重新发送").
    ui::pin(*senderCodeBtn, ui::Pin().right(codeSide).width(FNScaledLength(140)).height(FNScaledLength(30)).below(codeView, FNScaledLength(29)));

    SaveBtn = ui::Button::create(ui::ButtonType::Custom);
    SaveBtn->setIdentifier("SaveBtn");
    SaveBtn->setTitle("确定");
    SaveBtn->setTitleColor(colorWithHexString("#FFFFFF"));
    SaveBtn->setBackgroundColor(baseColor());
    SaveBtn->layer().cornerRadius = widthFraction(0.04);
    SaveBtn->addTarget(this, &FNVerificationCodeVC::TouchSaveBtn, ui::ControlEvent::TouchUpInside);
    root.addSubview(SaveBtn);
    // Placed from the code view and not from the send button. Before scaling, that button ends 29
    // + 30 = 59 below the code view and this one starts at 74, so a taller send button would eat
    // into the gap of 15.
    ui::pin(*SaveBtn, ui::Pin().left(FNScaledLength(37)).right(FNScaledLength(37)).height(FNScaledLength(55)).below(codeView, FNScaledLength(74)));

    std::weak_ptr<ui::Button> weakButton = senderCodeBtn;
    m_countdown = std::make_unique<FNSendCodeCountdown>(
        weakButton,
        [](ui::Button& button, int secondsLeft) {
            char title[64];
            // 5 gives "05s 后重新发送". The buffer counts bytes, not characters: in UTF-8 the five
            // Chinese characters take 15, so the title needs 20 with its prefix and final zero.
            std::snprintf(title, sizeof title, "%.2ds %s", secondsLeft, "后重新发送");
            button.setTitle(title);
            button.setTitleColor(colorWithHexString(kLinkColor));
        },
        [](ui::Button& button) {
            button.setTitle("重新发送");
            button.setTitleColor(colorWithHexString(kLinkColor));
        });

    // Sent last, because a successful reply calls openCountdown, which uses m_countdown without a
    // null check.
    requestSendCode();
}

void FNVerificationCodeVC::requestSendCode()
{
    core::Json body = core::Json::object();
    // The number comes from whoever opened the screen and is not checked again here.
    body["phone"] = Phone;
    apiClients().account.requestSendCodeWithParam(body, api_paths::loginGetCode, core::whileAlive(this, [](FNVerificationCodeVC& self, bool success, const core::Json& reply) {
        if (!success) {
            showLoadingMeg(*self.view(), NetRequestManager::kTimeoutText, 1);
            return;
        }
        // A success shows the fixed text and not the server's message, which appears only for
        // other statuses. Those leave the countdown alone, so the user can ask again at once.
        if (NetResponseEnvelope::statusOf(reply) == 200) {
            showLoadingMeg(*self.view(), kCodeSentText, 1);
            self.openCountdown();
            return;
        }
        std::string msg = NetResponseEnvelope::msgOf(reply);
        if (!msg.empty())
            showLoadingMeg(*self.view(), msg, 1);
    }));
}

void FNVerificationCodeVC::openCountdown()
{
    m_countdown->start(59);
}

FNVerificationCodeVC::TestView FNVerificationCodeVC::testView() const
{
    return { m_countdown && m_countdown->isRunning() };
}

void FNVerificationCodeVC::TouchSenderCode(ui::Button&)
{
    // Needs no test for a running countdown, as the button ignores touches while one runs.
    requestSendCode();
}

void FNVerificationCodeVC::TouchSaveBtn(ui::Button&)
{
    const std::string& code = codeView->contentF->text();
    // With a code of four, "1234" passes and "123" gets the toast.
    if (core::text::utf16Length(code) > 3) {
        requestLoginWithParamWithCode(code);
        return;
    }
    showLoadingMeg(*view(), kEnterCodeText, 1);
}

void FNVerificationCodeVC::requestLoginWithParamWithCode(const std::string& code)
{
    LoginSession::Road road;
    road.phone = Phone;
    // The password stays empty on this road: the number and the code are what the server gets to
    // go by.
    LoginSession::requestLogin(*this, LoginSession::requestBody(Phone, "", code), std::move(road));
}
