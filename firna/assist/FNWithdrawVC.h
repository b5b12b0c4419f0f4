#pragma once

#include "firna/assist/FNWalletModels.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace wechat {
struct AuthResponse;
}

// The withdrawal: the fee and the rules, an amount in yuan (or all of `availableAmount`), and the
// withdraw button. The coach's WeChat account must be bound first: the button asks the server,
// and an unbound coach goes through the WeChat authorisation, whose code becomes the openid that
// is stored on the server; then the coach taps again. The amount is read strictly into whole fen
// and must lie between 50.00 yuan and `availableAmount`. From the tap until the flow ends, further
// taps are ignored. An accepted withdrawal shows the success view in place of the form.
class FNWithdrawVC : public FNBaseViewController, public ui::TextFieldDelegate {
public:
    void setAvailableAmount(int64_t fen) { availableAmount = fen; }

    // The whole fen of a typed amount: digits with at most two decimals, above zero, blanks around
    // allowed; nothing for anything else.
    static std::optional<int64_t> amountInFen(const std::string& text);
    // The amount field takes only what a money amount may become (FNIsMoneyTyping).
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;

    // For tests: whether a withdrawal flow is under way (the button ignores taps) and the amount
    // the wallet handed in.
    struct TestView {
        bool isBusy;
        int64_t availableAmount;
    };
    TestView testView() const { return { m_busy, availableAmount }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void getRuleAndPremium();
    void TouchToback(ui::Button& sender);
    void TouchToAllWithdra(ui::Button& sender);
    void TouchToSave(ui::Button& sender);
    void judgeIsFristWithDrawn();
    void coachWithDraw();
    void sendAuthRequest();
    void didReceiveAuthResponse(const wechat::AuthResponse& response);
    void fetchUserInfoWithCode(const std::string& code);
    void coachSetWeiChatOpenId(const std::string& openid);
    void endFlow() { m_busy = false; }
    void showSuccess();

    int64_t availableAmount = 0; // fen, set by the wallet
    FNUserAmountRuleModel model;
    bool isFrist = false; // the last answer of the binding check
    std::shared_ptr<ui::TextField> amountField;
    std::shared_ptr<ui::Label> availableLabel;
    std::shared_ptr<ui::Label> premiumLabel;
    std::shared_ptr<ui::Label> ruleLabel1;
    std::shared_ptr<ui::Label> ruleLabel2;
    std::shared_ptr<ui::View> WithdraView;
    std::shared_ptr<ui::View> SuccessView;
    std::shared_ptr<ui::Button> withdrawButton;
    bool m_busy = false;
};
