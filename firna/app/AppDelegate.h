#pragma once

#include "firna/base/AppRoot.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/Application.h"

#include <memory>
#include <string>

class FNTabBarViewController;
class MoninNet;
namespace objectstore {
class Client;
}

// The application delegate: brings the services up at launch in a fixed order and chooses the
// first root screen from the stored sign-in state; owns the root-screen switch (the tab shell or
// a sign-in entry, swapped with a 0.2 s cross-dissolve); is the entry point of the device token,
// of pushes in the foreground and taps on notifications, of opened URLs and universal links; and
// turns WeChat payment responses into notifications. Screens reach its root switch through
// AppRoot::shared(); only the composition root and the tests name AppDelegate.
class AppDelegate : public ui::ApplicationDelegate,
                    public AppRoot,
                    public push::UserNotificationCenterDelegate,
                    public wechat::ResponseDelegate,
                    public im::SDKListener,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The shared application's delegate, or null when it is not an AppDelegate.
    static AppDelegate* shared();

    // The current tab shell while it is the root; null while a sign-in entry is.
    std::shared_ptr<FNTabBarViewController> mainTabBarController;
    // The reachability monitor, made at launch and kept for the app's life.
    std::shared_ptr<MoninNet> moninNet;
    // The object-storage client of the uploads, made at launch.
    std::shared_ptr<objectstore::Client> client;

    bool didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& launchOptions) override;

    // Root switch. `index` plays no part: a new shell always opens on its first tab.
    void showTabVc(int index) override;
    // The sign-in entry: the one-click screen when the carrier is known, else the phone sign-in.
    void showOneClickLogin() override;
    void jumpToLoginPage();
    void showLogin();

    void startCheckNet();
    void setupOSSClient();

    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application, const std::string& tokenBytes) override;
    void willPresentNotification(const push::Notification& notification, std::function<void(int options)> completionHandler) override;
    void didReceiveNotificationResponse(const push::NotificationResponse& response, std::function<void()> completionHandler) override;
    bool openURL(ui::Application& application, const std::string& url, const std::map<std::string, std::string>& options) override;
    bool continueUserActivity(ui::Application& application, const ui::UserActivity& userActivity) override;
    void onResp(const wechat::BaseResponse& response) override;

    // The privacy-consent alert ("同意" / "不同意" stored as "agreeStatus"); nothing calls it.
    void addAlertController();

    // The first 32 bytes of a device token as lowercase hex digits, two per byte, in order.
    static std::string deviceTokenText(const std::string& tokenBytes);

private:
    void transitionToRoot(std::shared_ptr<ui::ViewController> root, bool clearsShell);
};
