#pragma once

#include "firna/account/settings/FNNotificateStatusModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Switch.h"

#include <memory>

// "消息推送设置": six push switches kept on the app server. The record is loaded when the screen
// opens ("user/getSwitch") and sent back whole at every change ("user/setSwitch").
//
// Until the record has loaded the switches take no touches and a change does nothing: the
// server saves records whole, and an empty record would switch every push off.
class FNMessagePushSetVC : public FNBaseViewController {
public:
    // For tests: the record as the switches left it, and whether one has been loaded on this
    // opening.
    struct TestView {
        const FNNotificateStatusModel& model;
        bool hasLoadedRecord;
    };
    TestView testView() const { return { model, m_loaded }; }

protected:
    void viewDidLoad() override;

private:
    void getNotificationStatus();
    // Keeps a loaded record and shows it.
    void setModel(const FNNotificateStatusModel& newModel);
    // Every switch on exactly when its field is not 0.
    void updateUI();
    // The action of all six switches.
    void switchStatusChangedEvent(ui::Switch& sender);
    void setSwitchesEnabled(bool enabled);
    void showToast(const std::string& text);

    std::shared_ptr<ui::Switch> likeSw; // thumbs
    std::shared_ptr<ui::Switch> commentSw; // comments
    std::shared_ptr<ui::Switch> notificateSw; // notice
    std::shared_ptr<ui::Switch> friendsSw; // friends
    std::shared_ptr<ui::Switch> concernSw; // concern
    std::shared_ptr<ui::Switch> letterSw; // privates

    FNNotificateStatusModel model;
    // Whether a record has been loaded on this opening.
    bool m_loaded = false;
};
