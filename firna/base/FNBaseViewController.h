#pragma once

#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

class FNAppVersionCheck;
class FNLoginAlertView;

// Base of nearly every screen: a white navigation bar without hairline, a soft full-screen
// gradient background (`layer_Bg`, lowest layer of the view), the app's back button (`NBackBT`),
// portrait only, and the sign-in prompt (`showLoginAlertView`).
class FNBaseViewController : public ui::ViewController {
public:
    // The back button made for the navigation bar; screens may change its image.
    std::shared_ptr<ui::Button> NBackBT;
    // The background gradient from "#E9F3F5" (top) to "#F2F5F8" (bottom); screens that paint their
    // own background hide it.
    std::shared_ptr<ui::Layer> layer_Bg;

    // The sign-in prompt's card, made on first use and reused.
    const std::shared_ptr<FNLoginAlertView>& alertView();

    // Shows the sign-in prompt over this screen: "去登录" makes the sign-in entry the root (the
    // application delegate's showOneClickLogin) and closes it; "再想想" only closes it. A tap on
    // the dimmed background leaves it open.
    void showLoginAlertView();
    // A reply that is not a success (transport failure or a status other than 200): its text as
    // a one-second toast over this screen; true then.
    bool toastRequestProblem(bool success, const core::Json& reply);
    // Replies whose server word shows whatever their status: an answered request's `msg`, or a
    // transport failure's text, as a one-second toast over this screen.
    void toastServerWord(bool success, const core::Json& reply);

    // The app-version check, run on every activation of the app by the screen that registered for
    // it: asks "appVersion/getVersion" when the throttle allows and shows the version card over
    // this screen (FNAppVersionCheck).
    void appActiveAction();
    // The check behind appActiveAction, made on first use (its `vModel` and `versionView`).
    const std::shared_ptr<FNAppVersionCheck>& versionCheck();

    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMask::Portrait; }
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return ui::InterfaceOrientation::Portrait; }

    // The back item a navigation controller asks pushed screens for: a button with the image
    // "BackBttonImage" and the title "    " that runs `back`.
    std::shared_ptr<ui::BarButtonItem> customBackItem(std::function<void()> back) override;

protected:
    // The look above; subclasses call it first.
    void viewDidLoad() override;

private:
    std::shared_ptr<FNLoginAlertView> m_alertView;
    std::shared_ptr<FNAppVersionCheck> m_versionCheck;
};
