#pragma once

#include "firna/foundation/UserFeedback.h"

// The app's feedback for the floors below the screens: the loading indicator is DSBaActivityView,
// a notice the key window's toast (showLoadingMegOnKeyWindow). The composition root installs it.
class FNUserFeedback : public UserFeedback {
public:
    void showActivity() override;
    void hideActivity() override;
    void showNotice(const std::string& text, unsigned seconds) override;
};
