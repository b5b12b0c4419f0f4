/*
 * Exercises a notification center that delivers posts by name to registered handlers, and the log
 * capture tests use to read output. addObserver returns a token that owns the observation: it
 * lasts until the token is reset or destroyed, and moving the token moves the ownership. post
 * calls the handlers before it returns, so the tests check their counters straight after it.
 */
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

using core::NotificationCenter;

TEST(NotificationCenter, DeliversByNameWithObjectAndUserInfo)
{
    NotificationCenter center;
    std::string seenText;
    int seenCount = 0;
    // The token has to be held in a variable: a discarded return value would be destroyed at once
    // and end the observation before the first post.
    auto token = center.addObserver("WechatPaymentFailure", [&](const core::Notification& n) {
        ++seenCount;
        if (auto* text = n.objectAs<std::string>())
            seenText = *text;
        if (auto* code = n.info<int>("code")) {
            EXPECT_EQ(*code, -1);
        }
    });
    center.post("WechatPaymentFailure", std::string("支付失败"), { { "code", -1 } });
    center.post("WechatPaymentSuccess");
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(seenText, "支付失败");
}

TEST(NotificationCenter, TokenRemovesItsObservationWhenDestroyed)
{
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("X", [&](const core::Notification&) { ++calls; });
        center.post("X");
        EXPECT_EQ(center.observerCount("X"), 1u);
    }
    center.post("X");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("X"), 0u);
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalledAndMovedTokenStaysActive)
{
    NotificationCenter center;
    int second = 0;
    core::ObserverToken secondToken;
    // The first handler captures secondToken by reference, because it is filled only on the next
    // line. During the post it removes the second observer, so post has to check that an observer
    // is still registered just before calling it.
    auto first = center.addObserver("X", [&](const core::Notification&) { secondToken.reset(); });
    secondToken = center.addObserver("X", [&](const core::Notification&) { ++second; });
    center.post("X");
    EXPECT_EQ(second, 0);

    int moved = 0;
    auto a = center.addObserver("Y", [&](const core::Notification&) { ++moved; });
    // Now b owns the observation and a is empty, so the destruction of a must not remove it.
    core::ObserverToken b = std::move(a);
    center.post("Y");
    EXPECT_EQ(moved, 1);
}

TEST(NotificationCenter, TokenOutlivingItsCenterIsHarmless)
{
    // Declared outside the block so that it outlives the center. Its reset must then notice that
    // there is nothing left to unregister from; reaching SUCCEED is the whole check.
    core::ObserverToken token;
    {
        NotificationCenter center;
        token = center.addObserver("X", [](const core::Notification&) {});
    }
    token.reset();
    SUCCEED();
}

TEST(Log, CaptureTakesEveryLineAndRestoresTheConsole)
{
    {
        core::LogCapture capture;
        core::log("value: %s key:%s", "1", "LoginStatus");
        core::logLine("plain");
        EXPECT_EQ(capture.lines(), (std::vector<std::string> { "value: 1 key:LoginStatus", "plain" }));
        EXPECT_TRUE(capture.contains("LoginStatus"));
    }
    // Captures nest: the inner one takes the lines while it lives, and its end hands the output
    // back to the outer one, which therefore sees "outer" alone.
    core::LogCapture outer;
    {
        core::LogCapture inner;
        core::logLine("inner");
    }
    core::logLine("outer");
    EXPECT_EQ(outer.lines(), (std::vector<std::string> { "outer" }));
}
