/*
 * Runs the app's launch, switches its root screen and receives what the system and the SDKs send
 * back. Launch first registers the screens and the request layer's hooks, then starts the
 * services, and picks the root last, because the root's screens rely on what came before. Every
 * root change ends in transitionToRoot, which also keeps `mainTabBarController` in step with what
 * is showing; the notification handlers use that pointer for the badge. The stored "LoginStatus"
 * chooses the first root and decides whether a foreground notification leaves a mark. WeChat
 * answers enter through openURL or continueUserActivity and come back in onResp.
 */
#include "firna/app/AppDelegate.h"
#include "firna/common/ColorCategory.h"

#include "firna/common/FNWeChatAuthorizer.h"
#include "firna/common/ImageAddressPolicy.h"

#include "firna/skiing/FNRecordingJournal.h"

#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/FNOneClickLoginController.h"
#include "firna/app/AppClassRegistry.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/MoninNet.h"
#include "firna/net/NetRequestManager.h"
#include "firna/skiing/FNRecordingJournal.h"
#include "firna/social/chat/GenerateTestUserSig.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/analytics/Analytics.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/maps/MapPrivacy.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/objectstore/ObjectStoreClient.h"
#include "platform/sdk/oneclick/OneClickLogin.h"
#include "platform/sdk/push/PushService.h"
#include "platform/storage/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

// The payload's `type`, or nullopt when its `json` text is missing or does not parse.
std::optional<int64_t> payloadType(const std::map<std::string, std::string>& userInfo)
{
    auto it = userInfo.find("json");
    if (it == userInfo.end())
        return std::nullopt;
    auto parsed = ToolUtils::dictionaryOrArrayWithJsonString(it->second);
    // A JSON array parses too but has no `type` key, so only an object goes on.
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return core::integer(*parsed, "type");
}

// What the log may say of a notification: its type only (an invitation carries a password).
std::string typeText(const std::map<std::string, std::string>& userInfo)
{
    auto type = payloadType(userInfo);
    // A `json` text of {"type":1} gives "type 1"; a missing or broken one gives "type unknown".
    return type ? "type " + std::to_string(*type) : std::string("type unknown");
}

}

AppDelegate* AppDelegate::shared()
{
    // The pointer is borrowed: the application keeps ownership, so callers use it on the spot and
    // check it for null.
    return dynamic_cast<AppDelegate*>(ui::Application::shared().delegate().get());
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& launchOptions)
{
    // Screens made by name and the links between the rooms, before any screen shows.
    AppClassRegistry::registerAll();
    // What the request layer needs from the delegate.
    NetAppHooks hooks;
    // The hooks read the members when they are called, not now, so they can be installed before
    // startCheckNet and setupOSSClient have filled them.
    hooks.showOneClickLogin = core::whileAlive(this, &AppDelegate::showOneClickLogin);
    hooks.moninNet = core::whileAlive(this, [](AppDelegate& self) { return self.moninNet; }); // none once it is gone
    hooks.client = core::whileAlive(this, [](AppDelegate& self) { return self.client; });
    NetRequestManager::installAppHooks(std::move(hooks));
    // Every picture any screen loads from an address follows the app's address rule.
    image_address::installInImageCache();

    // 1. Reachability. 2. Object storage.
    startCheckNet();
    setupOSSClient();

    // 3. Instant messaging: log level 4, the delegate as listener, the application id.
    im::SDKConfig config;
    config.logLevel = 4;
    // The listener is added before initSDK so that it is in place when the SDK starts.
    // shared_from_this requires that a shared_ptr already owns the delegate.
    im::IMManager::shared().addListener(std::static_pointer_cast<im::SDKListener>(shared_from_this()));
    im::IMManager::shared().initSDK(GenerateTestUserSig::currentSDKAppid(), config);

    // 4. The chat kit's "more" menu without the custom welcome message.
    chatkit::ChatKitConfig::shared().hideItemsInMoreMenu({ chatkit::MoreMenuItem::CustomWelcome });
    // The user's own chat bubbles and the send button in the app's colour.
    chatkit::ChatKitConfig::shared().ownBubbleColor = baseColor();

    // 5. The map's privacy notice was shown, holds its terms, and the user agreed.
    maps::MapPrivacy::shared().updatePrivacyShow(true, true);
    maps::MapPrivacy::shared().updatePrivacyAgree(true);

    // 6. The keyboard manager with its toolbar ("完成") and resigning on a touch outside.
    auto& keyboardManager = keyboard::KeyboardManager::shared();
    keyboardManager.setEnable(true);
    keyboardManager.setEnableAutoToolbar(true);
    keyboardManager.setShouldResignOnTouchOutside(true);
    keyboardManager.setToolbarDoneBarButtonItemText("完成");

    // 7. Analytics.
    analytics::Analytics::shared().setLogEnabled(true);
    analytics::Analytics::shared().start(core::Settings::value("FIRNA_ANALYTICS_KEY"), "");

    // 8. Push: badge, sound and alert; the delegate of the notification centre.
    application.registerForRemoteNotifications();
    push::RegisterEntity entity;
    entity.types = push::kNotificationBadge | push::kNotificationSound | push::kNotificationAlert;
    push::UserNotificationCenter::current().setDelegate(std::static_pointer_cast<push::UserNotificationCenterDelegate>(shared_from_this()));
    // The result callback is empty, so launch goes on in the same way whether or not the
    // registration succeeds.
    push::PushService::shared().registerForRemoteNotificationConfig(launchOptions, entity, [](bool) {});

    // 9. WeChat.
    wechat::WeChatApi::shared().registerApp(core::Settings::value("FIRNA_WECHAT_APP_ID"), core::Settings::value("FIRNA_WECHAT_LINK"));

    // 10. The first root.
    if (core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        showTabVc(1);
    else
        showOneClickLogin();
    return true;
}

void AppDelegate::startCheckNet()
{
    // Held in a member because a local monitor would be destroyed when this function returns.
    moninNet = std::make_shared<MoninNet>();
    moninNet->startMoninNet();
}

void AppDelegate::setupOSSClient()
{
    // The setting has to hold the host without a scheme, as the scheme is put in front here.
    std::string endpoint = "https://" + core::Settings::value("FIRNA_OSS_ENDPOINT");
    auto provider = std::make_shared<objectstore::CredentialProvider>(core::Settings::value("FIRNA_OSS_KEY_ID"),
        core::Settings::value("FIRNA_OSS_KEY_SECRET"), "");
    client = std::make_shared<objectstore::Client>(endpoint, provider);
}

// Swaps the window's root inside a cross-dissolve. `clearsShell` is true for the sign-in entries,
// which drop the old tab shell, and false for showTabVc, which has already put the new shell in
// the member; clearing there would lose it. Without a window nothing happens, and the member stays
// as it was.
void AppDelegate::transitionToRoot(std::shared_ptr<ui::ViewController> root, bool clearsShell)
{
    auto target = window;
    if (!target)
        return;
    target->transition(0.2, ui::AnimationOption::TransitionCrossDissolve, [this, target, root, clearsShell]() {
        // Only the cross-dissolve animates.
        bool enabled = ui::Animation::areAnimationsEnabled();
        // The earlier setting is saved and put back, not forced to true, so a caller that had
        // switched animations off finds them still off.
        ui::Animation::setAnimationsEnabled(false);
        // The pointer is dropped in the same block that replaces the root, so the two change
        // together.
        if (clearsShell)
            mainTabBarController.reset();
        target->setRootViewController(root);
        ui::Animation::setAnimationsEnabled(enabled);
    });
}

void AppDelegate::showTabVc(int index)
{
    (void)index;
    // Stored before the transition starts, so a badge request that arrives meanwhile already
    // reaches the new shell.
    mainTabBarController = std::make_shared<FNTabBarViewController>();
    mainTabBarController->setSelectedIndex(0);
    transitionToRoot(mainTabBarController, false);
    if (window)
        window->makeKeyAndVisible();
    // Once the tab shell is up, the movie module loads in the background: the feed's videos
    // then open at once.
    media::preloadMovieCodecs(1.0);
    // A ski session an earlier run recorded but never got to the server goes now.
    FNRecordingJournal::sendPending(core::whileAlive(this, [](AppDelegate& self, const std::string& sentence) {
        // The toast goes on the window rather than on a screen, so it does not depend on which
        // root is up when the sentence arrives.
        if (self.window)
            showLoadingMeg(*self.window, sentence, 2);
    }));
}

// The AppRoot entry to sign-in; despite its name it can end on the phone sign-in, as
// jumpToLoginPage decides by the carrier.
void AppDelegate::showOneClickLogin()
{
    jumpToLoginPage();
}

void AppDelegate::jumpToLoginPage()
{
    auto carrier = oneclick::OneClickLogin::shared().currentCarrierName();
    // "UNKNOW" is compared exactly as spelled here. A missing, empty or "UNKNOW" carrier name
    // leads to the phone sign-in; any other name opens the one-click screen.
    if (!carrier || carrier->empty() || *carrier == "UNKNOW") {
        showLogin();
        return;
    }
    auto navigation = ui::NavigationController::create(std::make_shared<FNOneClickLoginController>());
    transitionToRoot(navigation, true);
}

void AppDelegate::showLogin()
{
    auto navigation = ui::NavigationController::create(std::make_shared<FNLoginVC>());
    transitionToRoot(navigation, true);
}

// Two bytes 0x0A 0xFF give "0aff". A 32-byte token gives 64 digits, and so does a 40-byte one,
// since the rest is cut off. An empty token gives an empty text, because substr at position 0 is
// valid on an empty view.
std::string AppDelegate::deviceTokenText(const std::string& tokenBytes)
{
    return core::hexText(std::string_view(tokenBytes).substr(0, 32));
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::string& tokenBytes)
{
    // The push service gets the token bytes whole; only the stored text is limited to the first
    // 32.
    push::PushService::shared().registerDeviceToken(tokenBytes);
    std::string text = deviceTokenText(tokenBytes);
    // The token routes pushes to this phone: its digits stay out of the log.
    core::log("deviceToken: stored (%zu hex digits)", text.size());
    LPUserDefaults::saveValue(text, "deviceToken");
}

// Handles a notification that arrives while the app is in front. The system is answered first, so
// sound and alert are requested for signed-out users too. Only then does the sign-in state decide
// whether the tips flag, the stored payload and the badge are set.
void AppDelegate::willPresentNotification(const push::Notification& notification, std::function<void(int options)> completionHandler)
{
    const auto& userInfo = notification.content.userInfo;
    if (notification.isPushTrigger) {
        // The alert is requested from the system through the completion handler below, so the push
        // service's own foreground alert is switched off before it handles the message.
        push::PushService::shared().setForegroundAlertEnabled(false);
        push::PushService::shared().handleRemoteNotification(userInfo);
        core::log("应用处于前台时的远程推送接受=%s", typeText(userInfo).c_str());
    } else {
        core::log("应用处于前台时的本地推送接受=%s", typeText(userInfo).c_str());
    }
    if (completionHandler)
        completionHandler(push::kNotificationSound | push::kNotificationAlert);

    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return;
    LPUserDefaults::saveValue("1", "showNotificationTips");
    auto type = payloadType(userInfo);
    // With {"type":1} the payload text is stored and item 1 gets a badge. With {"type":2}, or a
    // payload that can't be read, only the tips flag above is set.
    if (type && *type == 1) {
        // at() can't throw here: payloadType returns a value only when the "json" key is present.
        LPUserDefaults::saveValue(userInfo.at("json"), LPUserDefaults::notificationKey());
        if (mainTabBarController)
            mainTabBarController->showBadgeOnItemIndex(1);
    }
}

// A tap undoes what willPresentNotification left behind: the stored payload, the tab badge and the
// icon count. This happens for a notification of any type, not only type 1, and without looking at
// the sign-in state.
void AppDelegate::didReceiveNotificationResponse(const push::NotificationResponse& response, std::function<void()> completionHandler)
{
    const auto& userInfo = response.notification.content.userInfo;
    core::log("处理后台点击通知的代理方法=%s", typeText(userInfo).c_str());
    if (response.notification.isPushTrigger)
        push::PushService::shared().handleRemoteNotification(userInfo);
    LPUserDefaults::removeValueWithKey(LPUserDefaults::notificationKey());
    if (mainTabBarController)
        mainTabBarController->hideBadgeOnItemIndex(1);
    ui::Application::shared().setApplicationIconBadgeNumber(0);
    // Called last, when the stored state and badges are already cleared; an empty handler is
    // allowed, and calling one would throw.
    if (completionHandler)
        completionHandler();
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::map<std::string, std::string>&)
{
    const std::string appId = core::Settings::value("FIRNA_WECHAT_APP_ID");
    size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    if (!appId.empty() && scheme == appId)
        return wechat::WeChatApi::shared().handleOpenURL(url, this);
    return true;
}

bool AppDelegate::continueUserActivity(ui::Application&, const ui::UserActivity& userActivity)
{
    // Passing `this` makes the delegate the receiver of the response, which arrives in onResp.
    return wechat::WeChatApi::shared().handleOpenUniversalLink(userActivity, this);
}

// Sorts WeChat responses by kind: an authorization goes to FNWeChatAuthorizer, a payment becomes a
// notification, and other kinds are ignored. Both are posted to the main run loop, so they are
// delivered after this call has returned.
void AppDelegate::onResp(const wechat::BaseResponse& response)
{
    if (response.kind() == wechat::ResponseKind::Authorization) {
        // To the screen that asked, if it still waits for this answer.
        wechat::AuthResponse answer = static_cast<const wechat::AuthResponse&>(response);
        // `answer` is a copy because the posted block runs when `response` may no longer exist.
        // The cast before it relies on the kind check.
        core::RunLoop::main().post([answer] { FNWeChatAuthorizer::shared().deliver(answer); });
        return;
    }
    if (response.kind() != wechat::ResponseKind::Payment)
        return;
    // Copied out for the same reason: the block must not refer to `response`.
    int code = response.errCode;
    std::string errStr = response.errStr;
    core::RunLoop::main().post([code, errStr]() {
        auto& center = core::NotificationCenter::defaultCenter();
        // Code 0 posts success, -2 cancel and -1 failure. Any other code posts nothing, so
        // observers hear nothing of it.
        switch (code) {
        case 0:
            center.post("WechatPaymentSuccess");
            break;
        case -2:
            center.post("WechatPaymentCancel");
            break;
        case -1:
            // Only failure carries a value: the error text as a std::string inside std::any, so an
            // observer must cast it to exactly that type.
            center.post("WechatPaymentFailure", std::any(errStr));
            break;
        default:
            break;
        }
    });
}

void AppDelegate::addAlertController()
{
    auto alert = ui::AlertController::create("温馨提示(隐私合规示例)", "", ui::AlertControllerStyle::Alert);
    auto answer = [](bool agreed) {
        storage::UserDefaults::standard().set("agreeStatus", agreed);
        storage::UserDefaults::standard().synchronize();
        maps::MapPrivacy::shared().updatePrivacyAgree(agreed);
    };
    alert->addAction(ui::AlertAction::create("同意", ui::AlertActionStyle::Default, [answer](ui::AlertAction&) { answer(true); }));
    alert->addAction(ui::AlertAction::create("不同意", ui::AlertActionStyle::Cancel, [answer](ui::AlertAction&) { answer(false); }));
    if (window && window->rootViewController())
        window->rootViewController()->presentViewController(alert, true);
}
