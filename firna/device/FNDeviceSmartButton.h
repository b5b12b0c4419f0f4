#pragma once

#include <functional>
#include <memory>
#include <string>

class FNSmartButtonVC;
namespace ui {
class ViewController;
}

// The device tab's smart button: the entry to its page with the two modes (joined to the phone or
// to the helmet) and the button as the team chat's push-to-talk key: key-down presses the chat's
// voice button, or brings the user to the team chat; key-up releases it. It knows nothing of the
// tab: what it needs of it comes as Links, and the tab hands it what the session reports.
class FNDeviceSmartButton : public std::enable_shared_from_this<FNDeviceSmartButton> {
public:
    // What the tab shows of the devices when the page opens.
    struct Devices {
        std::string buttonName; // the advertised name of the button last connected through a search
        long buttonState = 0;
        long helmetState = 0;
        bool buttonShownConnected = false; // the card shows the button connected
    };
    struct Links {
        // Has the session search (name and RFID as the tab's search takes them).
        std::function<void(const std::string& name, const std::string& RFID)> search;
        // Sends a frame to the helmet, or to the button; true when it was queued.
        std::function<bool(const std::string&)> sendToHelmet;
        std::function<bool(const std::string&)> sendToButton;
        std::function<Devices()> devices;
        // Pushes a screen on the tab's navigation.
        std::function<void(std::shared_ptr<ui::ViewController>)> push;
        // Asks the user to sign in.
        std::function<void()> signIn;
    };
    explicit FNDeviceSmartButton(Links links);
    ~FNDeviceSmartButton();

    // The page's mode: 0 none, 1 phone, 2 helmet. The tab sets it back to 0 when it shows.
    long mode() const { return m_mode; }
    void resetMode() { m_mode = 0; }
    bool keyDown() const { return m_keyDown; }
    // The helmet's MAC address as it last reported it ("" before).
    const std::string& helmetMac() const { return m_helmetMac; }

    // The card's smart-button button: the page, or a search while the button is not connected.
    void open();
    // What the session reports: the button connected, a connection failed, the helmet's MAC
    // address, the key.
    void buttonConnected(const std::string& name);
    void connectFailed();
    void macReported(const std::string& mac);
    void keyWentDown();
    void keyWentUp();

private:
    void pushToTalkOn(ui::ViewController* top);
    void afterDelay(double seconds, std::function<void(FNDeviceSmartButton&)> work);
    void exchangeToDeviceButtonClickEvent();

    Links m_links;
    bool m_keyDown = false;
    long m_mode = 0;
    std::string m_helmetMac;
    std::shared_ptr<FNSmartButtonVC> m_page;
};
