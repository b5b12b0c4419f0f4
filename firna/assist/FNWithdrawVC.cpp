/*
 * Runs a coach's withdrawal to WeChat. A tap on the withdraw button sets m_busy and asks the
 * server for the coach's status, whose answer picks one of two ways. Either the typed amount is
 * checked and applied for, ending in the success card, or WeChat is asked for an authorization,
 * its code is exchanged for an openid and that is stored on the server. The second way does not go
 * on to the withdrawal. A branch that stops the flow has to call endFlow, since m_busy turns away
 * further taps until then.
 */
#include "firna/assist/FNWithdrawVC.h"

#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNIncomeDetailVC.h"
#include "firna/assist/FNWalletModels.h"
#include "firna/assist/FNWithdrawalRecordVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/FNWeChatAuthorizer.h"
#include "firna/common/FNWeChatOpenIdExchange.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

// Strips spaces and tabs from both ends before parsing; blank text gives no amount. For " 50 "
// first is 1 and last is 2, so the two characters "50" are parsed.
std::optional<int64_t> FNWithdrawVC::amountInFen(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    size_t last = text.find_last_not_of(" \t");
    return FNFenFromYuanText(text.substr(first, last - first + 1));
}

// Builds the text as it would stand after the edit and allows the edit only if that still reads as
// money being typed. Replacing one character at 1 in "12.5" with "0" tests "1" + "0" + ".5", that
// is "10.5".
bool FNWithdrawVC::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    const std::string& text = field.text();
    // The range is taken in UTF-16 units while the text is a byte string, so the cuts go through
    // the utf16 helpers, which take a start and an end.
    const std::string result = core::text::utf16Substring(text, 0, range.location) + replacement
        + core::text::utf16Substring(text, range.location + range.length, core::text::utf16Length(text));
    return FNIsMoneyTyping(result);
}

void FNWithdrawVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = ui::Screen::main().width;
    const double top = DeviceUtils::StatusBarHeight();

    auto back = ui::Button::create(ui::ButtonType::Custom, ui::Rect(8, top + 10, 24, 24));
    back->setIdentifier("backButton");
    back->setImage(ui::Image::named("BackBttonImage"));
    back->addTarget(this, &FNWithdrawVC::TouchToback, ui::ControlEvent::TouchUpInside);
    view()->addSubview(back);
    FNAssistLabel(*view(), ui::Rect(40, top + 10, W - 80, 24), "提现", 17, "#1D253D", true)->setTextAlignment(ui::TextAlignment::Center);

    // The card is W - 30 wide, and the widths inside it are worked out from W with a margin of 20:
    // at W = 375 the card is 345 wide and the withdraw button 345 - 40 = 305, written W - 70.
    WithdraView = ui::View::create(ui::Rect(15, top + 60, W - 30, 230));
    WithdraView->setIdentifier("WithdraView");
    WithdraView->setBackgroundColor(ui::Color::whiteColor());
    WithdraView->layer().cornerRadius = 12;
    view()->addSubview(WithdraView);
    FNAssistLabel(*WithdraView, ui::Rect(20, 18, 90, 22), "提现金额", 16, "#1D253D", true);
    premiumLabel = FNAssistLabel(*WithdraView, ui::Rect(110, 18, W - 160, 22), "", 13, "#787C8B");
    premiumLabel->setIdentifier("premiumLabel");
    FNAssistLabel(*WithdraView, ui::Rect(20, 62, 30, 40), "￥", 28, "#1D253D", true);
    amountField = ui::TextField::create(ui::Rect(52, 62, W - 102, 40));
    amountField->setIdentifier("amountField");
    amountField->setPlaceholder("请输入提现金额");
    amountField->keyboardType = ui::KeyboardType::DecimalPad;
    amountField->setDelegate(this);
    amountField->setFont(ui::Font::boldSystem(26));
    WithdraView->addSubview(amountField);
    auto line = ui::View::create(ui::Rect(20, 110, W - 70, 1));
    line->setBackgroundColor(colorWithHexString("#F2F5F8"));
    WithdraView->addSubview(line);
    availableLabel = FNAssistLabel(*WithdraView, ui::Rect(20, 124, W - 160, 20), "", 13, "#787C8B");
    availableLabel->setIdentifier("availableLabel");
    // Ends 20 before the card's right edge: at W = 375 it runs from 245 to 325, and availableLabel
    // stops at 235.
    auto all = ui::Button::create(ui::ButtonType::Custom, ui::Rect(W - 30 - 100, 119, 80, 30));
    all->setIdentifier("allButton");
    all->setTitle("全部提现");
    all->setTitleColor(baseColor());
    all->titleLabel().setFont(ui::Font::system(14));
    all->addTarget(this, &FNWithdrawVC::TouchToAllWithdra, ui::ControlEvent::TouchUpInside);
    WithdraView->addSubview(all);
    withdrawButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 166, W - 70, 46));
    withdrawButton->setIdentifier("withdrawButton");
    withdrawButton->setTitle("提现");
    withdrawButton->setTitleColor(ui::Color::whiteColor());
    withdrawButton->setBackgroundColor(baseColor());
    withdrawButton->layer().cornerRadius = 23;
    withdrawButton->addTarget(this, &FNWithdrawVC::TouchToSave, ui::ControlEvent::TouchUpInside);
    WithdraView->addSubview(withdrawButton);

    ruleLabel1 = FNAssistLabel(*view(), ui::Rect(20, WithdraView->frame().maxY() + 20, W - 40, 20), "提现规则", 15, "#1D253D", true);
    ruleLabel1->setIdentifier("ruleLabel1");
    // The height of 120 is provisional; getRuleAndPremium fits it to the text received.
    ruleLabel2 = FNAssistLabel(*view(), ui::Rect(20, ruleLabel1->frame().maxY() + 8, W - 40, 120), "", 13, "#787C8B");
    ruleLabel2->setIdentifier("ruleLabel2");
    ruleLabel2->setNumberOfLines(0);

    // Takes the place of the amount card, at the same origin, and stays hidden until showSuccess
    // swaps the two.
    SuccessView = ui::View::create(ui::Rect(15, top + 60, W - 30, 200));
    SuccessView->setIdentifier("SuccessView");
    SuccessView->setBackgroundColor(ui::Color::whiteColor());
    SuccessView->layer().cornerRadius = 12;
    auto done = ui::ImageView::create(ui::Rect((W - 30 - 56) / 2, 30, 56, 56));
    done->setImage(ui::Image::named("withdraw_success"));
    SuccessView->addSubview(done);
    FNAssistLabel(*SuccessView, ui::Rect(0, 100, W - 30, 26), "提现申请已提交", 18, "#1D253D", true)->setTextAlignment(ui::TextAlignment::Center);
    FNAssistLabel(*SuccessView, ui::Rect(0, 134, W - 30, 20), "审核通过后将转入您的微信零钱", 13, "#787C8B")->setTextAlignment(ui::TextAlignment::Center);
    SuccessView->setHidden(true);
    view()->addSubview(SuccessView);
    // Comes after the labels are made, because the reply writes into them.
    getRuleAndPremium();
}

// The screen draws its own title and back button, so the navigation bar is hidden while it shows;
// viewWillDisappear brings it back for the screen that follows.
void FNWithdrawVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNWithdrawVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNWithdrawVC::getRuleAndPremium()
{
    apiClients().coach.agreementFindData(core::Json::object(),
        core::whileAlive(this, [](FNWithdrawVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            self.model = FNUserAmountRuleModel::fromJson(core::member(reply, "data"));
            // The balance is known without this reply but is written only here, so after a failed
            // request the line stays empty, as do the fee and the rules.
            self.availableLabel->setText("可提现金额￥" + FNPriceFieldText(self.availableAmount));
            self.premiumLabel->setText("(提现手续费" + std::to_string(self.model.premium) + "%)");
            self.ruleLabel2->setText(self.model.payoutsRules);
            ui::Rect rules = self.ruleLabel2->frame(); // the text starts under its heading
            // The height limit of 1e6 is in effect none, so long rules are measured whole at the
            // label's width.
            rules.size.height = self.ruleLabel2->sizeThatFits({ rules.width(), 1e6 }).height;
            self.ruleLabel2->setFrame(rules);
        }));
}

void FNWithdrawVC::TouchToback(ui::Button&)
{
    // The authorizer is shared and outlives this screen, so a request still waiting on WeChat is
    // called off before leaving.
    FNWeChatAuthorizer::shared().cancel();
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

// Fills in the whole balance without checking it: with 3000 fen available the field is filled, but
// coachWithDraw then refuses the amount as under its minimum.
void FNWithdrawVC::TouchToAllWithdra(ui::Button&) { amountField->setText(FNPriceFieldText(availableAmount)); }

void FNWithdrawVC::TouchToSave(ui::Button&)
{
    if (m_busy)
        return; // one withdrawal flow at a time
    // Set before the request goes out, so a second tap during the wait does not start another
    // flow.
    m_busy = true;
    judgeIsFristWithDrawn();
    amountField->resignFirstResponder();
}

// The amount is not looked at yet: coachWithDraw reads the field after this reply, so an empty or
// wrong amount is reported only to a coach who takes that way.
void FNWithdrawVC::judgeIsFristWithDrawn()
{
    apiClients().coach.userPersonaInfoGetStatus(core::Json::object(),
        core::whileAlive(this, [](FNWithdrawVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return self.endFlow();
            // Go by the branches and not by the name: a true value leads straight to the
            // withdrawal, a false one to the WeChat authorization.
            self.isFrist = core::truthyOf(core::member(reply, "data"));
            if (self.isFrist)
                self.coachWithDraw();
            else
                self.sendAuthRequest();
        }));
}

void FNWithdrawVC::coachWithDraw()
{
    const std::string text = amountField->text();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        showLoadingMeg(*view(), "请输入提现金额", 1);
        return endFlow();
    }
    const auto fen = amountInFen(text);
    // Both limits are inclusive, in fen, and the missing amount is tested first because the others
    // read it. With 12000 available, 4999 and 12001 are refused while 5000 (50 yuan) and 12000
    // pass. The fee plays no part in the check.
    if (!fen || *fen < 5000 || *fen > availableAmount) {
        showLoadingMeg(*view(), "提现金额有误", 1);
        return endFlow();
    }
    apiClients().coach.coachPurseRecordApply(core::Json { { "amount", *fen } },
        core::whileAlive(this, [](FNWithdrawVC& self, bool success, const core::Json& reply) {
            // Called before the result is looked at, so the flow ends on success and failure
            // alike.
            self.endFlow();
            // The swap of cards is posted to the main run loop instead of being done inside the
            // callback. The screen may close before the posted call runs, hence the second
            // whileAlive.
            if (!self.toastRequestProblem(success, reply))
                core::RunLoop::main().post(core::whileAlive(&self, &FNWithdrawVC::showSuccess));
        }));
}

// The title and the back button are left visible, so the coach can still leave from the success
// card.
void FNWithdrawVC::showSuccess()
{
    SuccessView->setHidden(false);
    WithdraView->setHidden(true);
    ruleLabel1->setHidden(true);
    ruleLabel2->setHidden(true);
}

void FNWithdrawVC::sendAuthRequest()
{
    const bool sent = FNWeChatAuthorizer::shared().request("snsapi_userinfo", core::whileAlive(this, &FNWithdrawVC::didReceiveAuthResponse));
    // Without a request sent there is no answer to wait for, so the flow has to be ended here.
    if (!sent) {
        showLoadingMeg(*view(), "无法打开微信授权", 1);
        endFlow();
    }
}

void FNWithdrawVC::didReceiveAuthResponse(const wechat::AuthResponse& response)
{
    // WeChat reports success as errCode 0; the code is needed for the exchange, so an empty one
    // ends the flow as well.
    if (response.errCode != 0 || response.code.empty())
        return endFlow(); // turned down in WeChat: the screen stays as it was
    fetchUserInfoWithCode(response.code);
}

void FNWithdrawVC::fetchUserInfoWithCode(const std::string& code)
{
    FNWeChatOpenIdExchange::shared().openIdForCode(code, core::whileAlive(this, [](FNWithdrawVC& self, std::optional<std::string> openid) {
        if (!openid)
            return self.endFlow(); // no answer, a transfer error or no openid: ended without a word
        self.coachSetWeiChatOpenId(*openid);
    }));
}

void FNWithdrawVC::coachSetWeiChatOpenId(const std::string& openid)
{
    apiClients().coach.userPersonaInfoSetUserPersonaInfo(core::Json { { "wxOpenid", openid } },
        core::whileAlive(this, [](FNWithdrawVC& self, bool success, const core::Json& reply) {
            // isFrist is not touched here: the next tap asks the server for the status again.
            self.endFlow();
            // A refusal is said; once bound, the coach taps the withdraw button again.
            self.toastRequestProblem(success, reply);
        }));
}
