#pragma once

#include <memory>
#include <string>

// What the floors below the screens let the user see, told by them and drawn by the app: the
// loading indicator (counted: it stays until every show is matched by a hide) and a short notice
// on the key window. The request layer, its uploads and the key-value store tell it; the app's
// composition root installs the one that draws them (common/FNUserFeedback: DSBaActivityView and
// the key-window toast). With none installed nothing is shown. Main loop only.
class UserFeedback {
public:
    virtual ~UserFeedback() = default;
    virtual void showActivity() = 0;
    virtual void hideActivity() = 0;
    // `text` on the key window for `seconds`.
    virtual void showNotice(const std::string& text, unsigned seconds) = 0;

    static UserFeedback& shared();
    // Replaces the feedback (nullptr: none, nothing is shown).
    static void install(std::shared_ptr<UserFeedback> feedback);
};
