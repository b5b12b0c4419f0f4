#pragma once

#include "firna/common/FNUserHelmetModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ui {
class ViewController;
}

// The device tab's bound helmet: the record of the helmet bound to the user and the user's
// profile, binding by the helmet's QR code, unbinding and the audio pairing guide. It knows
// nothing of the tab: what it needs of it comes as Links, and what follows a reply is the tab's.
class FNDeviceBinding : public std::enable_shared_from_this<FNDeviceBinding> {
public:
    struct Links {
        // The central's last state (ble::ManagerState as a number; 0 before any).
        std::function<long()> bluetoothStatus;
        // Shows a request's problem on the tab.
        std::function<void(const std::string&)> problem;
        // The record's request was answered, whatever the answer (the pull to refresh ends).
        std::function<void()> recordAnswered;
        // The record arrived (`helmet()`); `RFID` is the binding code it was asked for after a
        // binding, else "".
        std::function<void(const std::string& RFID)> recordArrived;
        // The server accepted the binding of the helmet advertising `blueName`.
        std::function<void(const std::string& blueName)> bound;
        // The server accepted the unbinding (the record is asked for again first).
        std::function<void()> unbound;
        // Presents a screen (the QR scanner) over the tab.
        std::function<void(std::shared_ptr<ui::ViewController>)> present;
        // Asks the user to sign in.
        std::function<void()> signIn;
    };
    explicit FNDeviceBinding(Links links);

    // The binding code and helmet name of a scanned text, or nothing.
    static std::optional<std::pair<std::string, std::string>> bindingCode(const std::string& text);

    // The bound helmet's record as it last arrived (status "0": none bound).
    const FNUserHelmetModel& helmet() const { return m_helmet; }
    // Loads the record; `RFID` is handed on to `recordArrived`.
    void requestgetUserHelmetWithParam(const std::string& RFID);
    // Loads the user's profile into the tools' holder (and the phone into the defaults).
    void requestUserInfoWithParam();

    // The tab's buttons.
    void addDevice();
    void unbind();
    void bluetoothGuide();

private:
    bool signedIn() const;
    // The scanned text: a binding code is a URL whose query carries `rfid` and `blue_name` (with
    // "KV-"); anything else is refused with "无效二维码".
    void scanned(const std::string& text);
    void requestHelmetbindWithParam(const std::string& rfid, const std::string& blueName);
    void requestHelmetRelieveWithParam();

    Links m_links;
    FNUserHelmetModel m_helmet;
};
