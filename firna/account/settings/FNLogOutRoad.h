#pragma once

// The ends of a sign-in on this phone. Three roads end one: the settings screen's log-out, an
// accepted phone change and an accepted account deletion. Each runs the same three acts (the
// sign-in entry, the notification "LoginOutButtonClickEvent", the local clearing), in its own
// order; the acts are here so that every road runs the same ones.
class FNLogOutRoad {
public:
    static constexpr const char* LoginOutButtonClickEvent = "LoginOutButtonClickEvent";

    // The settings screen's road, after its confirmation: the sign-in entry, then the
    // notification, then the local clearing. No server call.
    static void logOutFromSettings();

    // The sign-in entry replaces the whole root (the application delegate's showOneClickLogin);
    // the tab shell and every screen on it go.
    static void showSignInEntry();
    // Posts "LoginOutButtonClickEvent" on the default centre, without object or user info.
    static void postLoginOutEvent();
    // ZKTools' local log-out: "LoginToken" removed, "LoginStatus" "0", "userPhone" ""; the
    // profile and the bound helmet held in memory are forgotten and the messaging service is
    // signed out of.
    static void clearLocalSignIn();

    // The road of an accepted phone change, after the caller's own first step: the
    // notification, the toast "当前登录账号发生变化,请重新登录" on the key window, the sign-in
    // entry, the local clearing.
    static void endAfterPhoneChange();
};
