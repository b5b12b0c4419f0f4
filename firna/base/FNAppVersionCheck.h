#pragma once

#include "firna/base/FNAppVersionModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FNAppVersionPopView;
namespace popup {
class PopupPresenter;
}
namespace ui {
class ViewController;
}

// The app-version check that a base screen runs when the app becomes active: asks
// "appVersion/getVersion" at most once a day (every activation while a newer version is known),
// stores the reply under "VersionUpdateDict", "kAppLatestVersion" and "KAPPMustUpdate", and shows
// the version card over its screen when the stored version is newer than the installed one: a
// forced update (status 1) every time, an optional one unless "取消" was chosen in the last
// seven days ("KAppNotUpdateTime").
//
// Times are whole seconds since 1970 on core::Clock, stored as decimal text.
class FNAppVersionCheck : public std::enable_shared_from_this<FNAppVersionCheck> {
public:
    static constexpr int64_t RequestInterval = 86400; // one day between checks
    static constexpr int64_t SnoozeInterval = 604800; // seven days after "取消"

    // A check that shows its toasts and its card on `host`'s view (held weakly).
    static std::shared_ptr<FNAppVersionCheck> create(ui::ViewController& host);
    explicit FNAppVersionCheck(std::weak_ptr<ui::ViewController> host);

    // While a newer version is known every activation asks again when "KAPPMustUpdate" holds any
    // value (the base screens' rule); with this set, only when it holds 1 (a forced update), and
    // an optional update waits out the day like any other check.
    bool onlyForcedRepeats = false;
    // "更新" also opens the app's page in the store (setting FIRNA_APP_STORE_URL).
    bool updateOpensStore = false;

    // The last record received (none before the first successful check).
    std::optional<FNAppVersionModel> vModel;
    // The card, made on first use and reused for every showing.
    const std::shared_ptr<FNAppVersionPopView>& versionView();

    // The throttle: sends the request when shouldRequestVersion says so.
    void appActiveAction();
    // The request; its reply goes to setVModel (200), or a one-second toast.
    void versionUpdateAction();
    // Keeps and stores the record, then shows the card when shouldShowCard says so.
    void setVModel(const FNAppVersionModel& model);
    // Shows the card with the record's notes over the host screen.
    void versionPopViewWithContent(const std::string& content);

    // The decisions, over the stored keys and `now` (seconds since 1970).
    static bool shouldRequestVersion(int64_t now, bool onlyForcedRepeats = false);
    static bool shouldShowCard(const FNAppVersionModel& model, int64_t now);
    // Stores a record as every successful check does: "VersionUpdateDict" = now,
    // "kAppLatestVersion" = version (an empty version is not stored), "KAPPMustUpdate" = status.
    static void storeVersionRecord(const FNAppVersionModel& model, int64_t now);
    // Now, as getTimestampSince1970 gives it, as a number.
    static int64_t now();

    // Whether the card is on screen.
    bool isShowingCard() const;

private:
    std::weak_ptr<ui::ViewController> m_host;
    std::shared_ptr<FNAppVersionPopView> m_versionView;
    std::weak_ptr<popup::PopupPresenter> m_presenter;
};
