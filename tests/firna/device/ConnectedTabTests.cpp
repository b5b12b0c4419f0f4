// The device tab while the helmet is connected: push-to-talk; and the customer-service and
// data-plan pages.
#include "ConnectedTabFixture.h"
#include "firna/common/ColorCategory.h"

#include "firna/device/FNDataRechargeVC.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNTrafficManageVC.h"

#include <algorithm>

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

    // A helmet's one-byte 00 is not a press of the chosen button (whose key is still down).
    ASSERT_TRUE(tab.testView().buttonDown);
    helmet->notify({ 0x00 });
    app.advance(1);
    EXPECT_TRUE(recording(*chat));
    EXPECT_TRUE(tab.testView().buttonDown);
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
    auto& webview = viewNamed<web::WebView>(driver, "webview");
    EXPECT_TRUE(webview.isHidden());
    app.advance(0.5);
    EXPECT_EQ(webview.URL(), "https://kefu.example.com/chatlink.html");
    EXPECT_FALSE(webview.isHidden());
    ASSERT_GE(webview.evaluatedScripts().size(), 2u);
    EXPECT_EQ(webview.evaluatedScripts()[0], "document.body.style.backgroundColor=\"#FFFFFF\"");
    app.advance(0.6);
    EXPECT_EQ(page->testView().progressLayer->opacity, 0);
    ASSERT_TRUE(driver.tap("#CustomerService"));
    EXPECT_TRUE(driver.shows("40012345678"));
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);

    auto manage = std::make_shared<FNTrafficManageVC>();
    app.setRoot(ui::NavigationController::create(manage));
    app.settle();
    ASSERT_TRUE(driver.tap("流量充值"));
    app.settle();
    ASSERT_TRUE(dynamic_cast<FNDataRechargeVC*>(ui::visibleViewController()));
    // The tiles in their order; a selected one is filled in the base colour, without a border.
    std::vector<FNSelectDataRechargeView*> tiles;
    for (const auto& v : viewNamed(driver, "RechargeView").subviews())
        if (auto* tile = dynamic_cast<FNSelectDataRechargeView*>(v.get()))
            tiles.push_back(tile);
    auto selected = [](const FNSelectDataRechargeView& tile) { return tile.layer().borderWidth == 0 && tile.backgroundColor() == baseColor(); };
    ASSERT_EQ(tiles.size(), 10u);
    EXPECT_TRUE(selected(*tiles[0]));
    ASSERT_TRUE(driver.raw().tapAt(tiles[2]->convertPointTo(ui::Point { tiles[2]->bounds().midX(), tiles[2]->bounds().midY() }, nullptr)));
    EXPECT_EQ(std::count_if(tiles.begin(), tiles.end(), [&](auto* t) { return selected(*t); }), 1);
    EXPECT_TRUE(selected(*tiles[2]));
    EXPECT_EQ(tiles[0]->layer().borderWidth, 1);
}

}
