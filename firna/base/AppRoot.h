#pragma once

// What a screen asks of the application: which root screen shows (the tab shell or a sign-in
// entry); the tab shell's red dots are TabBadges. The application delegate is one; screens ask this
// interface and never include the composition root, so the app can be put together another way
// (a test's own root, another shell) without touching a screen.
class AppRoot {
public:
    virtual ~AppRoot() = default;

    // The tab shell as the root, on its first tab.
    virtual void showTabVc(int index) = 0;
    // The sign-in entry as the root: the one-click screen when the carrier is known, else the
    // phone sign-in.
    virtual void showOneClickLogin() = 0;

    // The running application's root, or null when its delegate is none (before launch, in a
    // test without one).
    static AppRoot* shared();
};
