/*
 * Shows the wallet's amounts on a card and opens three further screens from the rows below it.
 * viewDidLoad builds the labels with zero amounts; each appearance then requests the wallet, and
 * setModel puts the reply into the labels. The loaded wallet is also kept in `model`, because the
 * withdrawal screen is given its available amount from there.
 */
#include "firna/assist/FNMyWalletVC.h"

#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNIncomeDetailVC.h"
#include "firna/assist/FNWalletModels.h"
#include "firna/assist/FNWithdrawVC.h"
#include "firna/assist/FNWithdrawalRecordVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

void FNMyWalletVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的钱包");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = ui::Screen::main().width;
    auto card = ui::View::create(ui::Rect(15, DeviceUtils::StatusBarHeight() + 44 + 15, W - 30, 170));
    card->setIdentifier("walletCard");
    card->setBackgroundColor(baseColor());
    card->layer().cornerRadius = 12;
    view()->addSubview(card);
    FNAssistLabel(*card, ui::Rect(20, 20, W - 70, 20), "累计提现(元)", 14, "#FFFFFF");
    payoutsLabel = FNAssistLabel(*card, ui::Rect(20, 46, W - 70, 40), "0.00", 32, "#FFFFFF", true);
    payoutsLabel->setIdentifier("payoutsLabel");
    carryLabel = FNAssistLabel(*card, ui::Rect(20, 110, (W - 70) / 2, 20), "提现中金额：0.00", 13, "#FFFFFF");
    carryLabel->setIdentifier("carryLabel");
    // The lower line is split into two halves inside margins of 20: at W = 375 the card is 345
    // wide, each half 152.5, and this one runs from 172.5 to 325.
    availableLabel = FNAssistLabel(*card, ui::Rect(20 + (W - 70) / 2, 110, (W - 70) / 2, 20), "可提现金额：0.00", 13, "#FFFFFF");
    availableLabel->setIdentifier("availableLabel");

    double y = card->frame().maxY() + 15;
    // The tags are what TouchListRowButton switches on, so a new row needs a case there too. They
    // also end the identifiers, as in "walletRow1000".
    for (auto [title, tag] : { std::pair { "提现", 1000 }, std::pair { "提现记录", 1001 }, std::pair { "收益明细", 1002 } }) {
        auto row = FNAssistRow(*view(), ui::Rect(15, y, W - 30, 56), title, "walletRow" + std::to_string(tag));
        row->setTag(tag);
        row->addTarget(this, &FNMyWalletVC::TouchListRowButton, ui::ControlEvent::TouchUpInside);
        y += 56 + 12;
    }
}

void FNMyWalletVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    getMyWalletInfo();
}

// When toastRequestProblem reports a problem, the amounts and `model` stay as they were. The reply
// can arrive after the screen has gone, which is why the block is wrapped in whileAlive.
void FNMyWalletVC::getMyWalletInfo()
{
    apiClients().coach.coachPurseFindMy(core::Json::object(),
        core::whileAlive(this, [](FNMyWalletVC& self, bool success, const core::Json& reply) {
            if (!self.toastRequestProblem(success, reply))
                self.setModel(FNUserWalletModel::fromJson(core::member(reply, "data")));
        }));
}

// Writes to labels made in viewDidLoad, so it must not be called before the view has loaded.
void FNMyWalletVC::setModel(const FNUserWalletModel& wallet)
{
    model = wallet;
    payoutsLabel->setText(FNPriceFieldText(wallet.payoutsAmount));
    carryLabel->setText("提现中金额：" + FNPriceFieldText(wallet.carryAmount));
    availableLabel->setText("可提现金额：" + FNPriceFieldText(wallet.amount));
}

void FNMyWalletVC::TouchListRowButton(ui::Button& sender)
{
    std::shared_ptr<ui::ViewController> next;
    switch (sender.tag()) {
    case 1000: {
        auto withdraw = std::make_shared<FNWithdrawVC>();
        // This is the amount of the last wallet loaded; until a first reply arrives it is the
        // model's initial value.
        withdraw->setAvailableAmount(model.amount);
        next = withdraw;
        break;
    }
    case 1001:
        next = std::make_shared<FNWithdrawalRecordVC>();
        break;
    case 1002:
        next = std::make_shared<FNIncomeDetailVC>();
        break;
    default:
        // Leaving here on an unknown tag keeps an empty `next` from being pushed.
        return;
    }
    // Without a navigation controller the tap has no effect and the new screen is simply released.
    if (auto* navigation = navigationController())
        navigation->pushViewController(next, true);
}
