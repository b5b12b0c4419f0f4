// The device tab while the helmet is connected: push-to-talk; and the customer-service and
// data-plan pages.
#include "ConnectedTabFixture.h"

#include "firna/device/FNDataRechargeVC.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNTrafficManageVC.h"

namespace {

TEST_F(Connected, TheButtonTalksInTheTeamChatFromAnyTab)
{
    auto& tab = connect();
    auto recording = [](FNGroupChatController& chat) { return chat.testView().chatVC->inputController().inputBar().recordButton->isRecording(); };
    // On the skiing tab with a screen pushed: the team tab shows, its chat opens and records.
    shell->setSelectedIndex(2);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[2]);
    home->pushViewController(std::make_shared<FNBaseViewController>(), false);
    app.settle();
    button->press();
    app.advance(0.1);
    EXPECT_EQ(shell->selectedIndex(), 1u);
    EXPECT_EQ(home->viewControllers().size(), 1u);
    app.waitForReplies(); // the team page learns its team (0.3 s on the clock)
    app.advance(0.5);
    app.settle();
    auto* chat = dynamic_cast<FNGroupChatController*>(ui::visibleViewController());
    ASSERT_TRUE(chat) << (ui::visibleViewController() ? ui::visibleViewController()->className() : "none");
    EXPECT_EQ(chat->type, 1);
    EXPECT_EQ(chat->userName, "T1");
    EXPECT_EQ(chat->userUid, "g1");
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));
    button->release();
    app.advance(0.6);
    EXPECT_FALSE(recording(*chat));

    // With the chat on top: press and release go straight to it.
    button->press();
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));
    button->release();
    app.advance(0.6);
    EXPECT_FALSE(recording(*chat));

    // A presented screen goes first, then the dispatch goes on 0.2 s later.
    auto presented = std::make_shared<ui::ViewController>();
    chat->presentViewController(presented, false);
    app.settle();
    button->press();
    app.advance(0.1);
    EXPECT_FALSE(presented->presentingViewController());
    app.advance(0.2);
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));

    // A helmet's one-byte 00 is not a press of the chosen button.
    tab.BLEButtonDown = true;
    helmet->notify({ 0x00 });
    app.advance(1);
    EXPECT_TRUE(recording(*chat));
    EXPECT_TRUE(tab.BLEButtonDown);
}

TEST_F(Connected, ServicePageAndDataPlanPages)
{
    core::Settings::set("FIRNA_SERVICE_WEB_HOST", "kefu.example.com");
    core::Settings::set("FIRNA_SERVICE_HOTLINE", "40012345678");
    auto page = std::make_shared<FNOnlineServiceVC>();
    auto nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    app.setRoot(nav);
    nav->pushViewController(page, false);
    app.settle();
    EXPECT_TRUE(page->webview->isHidden());
    app.advance(0.5);
    EXPECT_EQ(page->webview->URL(), "https://kefu.example.com/chatlink.html");
    EXPECT_FALSE(page->webview->isHidden());
    ASSERT_GE(page->webview->evaluatedScripts().size(), 2u);
    EXPECT_EQ(page->webview->evaluatedScripts()[0], "document.body.style.backgroundColor=\"#FFFFFF\"");
    app.advance(0.6);
    EXPECT_EQ(page->progressLayer->opacity, 0);
    ASSERT_TRUE(driver.tap("#CustomerService"));
    EXPECT_TRUE(driver.shows("40012345678"));
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);

    auto manage = std::make_shared<FNTrafficManageVC>();
    app.setRoot(ui::NavigationController::create(manage));
    app.settle();
    ASSERT_TRUE(driver.tap("流量充值"));
    app.settle();
    auto* recharge = dynamic_cast<FNDataRechargeVC*>(ui::visibleViewController());
    ASSERT_TRUE(recharge);
    ASSERT_EQ(recharge->ViewList.size(), 10u);
    EXPECT_TRUE(recharge->ViewList[0]->isSelect);
    recharge->touchUpInsideSelect(*recharge->ViewList[2]);
    int selected = 0;
    for (auto& t : recharge->ViewList)
        selected += t->isSelect;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(recharge->ViewList[2]->isSelect);
    EXPECT_EQ(recharge->ViewList[0]->layer().borderWidth, 1);
}

}
