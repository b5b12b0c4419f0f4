#pragma once

#include "firna/account/settings/FNUserAgreementModel.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/sdk/web/WebView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"

#include <cstdint>
#include <memory>
#include <string>

// One of the app's legal texts, by `Type`: 0 "用户协议" (userAgreement), 1 "隐私政策"
// (agreementPolicy), 2 "社区规范" (community); any other type shows an empty title and no page.
// The record is fetched each time the screen opens ("agreement/findOne"); the text is shown in a
// web view that stays hidden until 0.2 s after its first navigation has finished and its colours
// follow the light or dark appearance. A thin line shows the load progress; swipes move through
// the page history, and "关闭" (while the page can go back) closes the screen.
class LPBoolAdwepVC : public FNBaseViewController, public web::NavigationDelegate, public web::UIDelegate {
public:
    ~LPBoolAdwepVC() override;

    // Set by the presenting screen: 0 user agreement, 1 privacy policy, 2 community norms.
    int64_t Type = 0;

    // For tests: the "关闭" item once made.
    struct TestView {
        const ui::BarButtonItem* closeItem;
    };
    TestView testView() const { return { m_closeItem.get() }; }

    // The navigation title of a type ("" for an unknown one) and the field it shows.
    static std::string titleForType(int64_t type);
    static const std::string* textForType(const FNUserAgreementModel& model, int64_t type);

    void didFinishNavigation(web::WebView& view, const web::Navigation& navigation) override;

protected:
    void viewDidLoad() override;

private:
    // The "关闭" item, made on first use.
    const std::shared_ptr<ui::BarButtonItem>& closeItem();
    // A back item that walks the page history first, made on first use. Nothing installs it: the
    // screen closes through the base screen's back item.
    const std::shared_ptr<ui::BarButtonItem>& backItem();
    void addLeftButton();

    void requestagreementWithParam();
    // Builds the web view and loads `html` with no base address.
    void WebKit(const std::string& html);
    void handleSwipes(ui::SwipeGestureRecognizer& recognizer);
    void closeNative();
    void backNative();
    void observeValueForKeyPath(const std::string& keyPath);
    void showToast(const std::string& text);

    std::shared_ptr<web::WebView> webView;
    std::weak_ptr<ui::Layer> progressLayer;
    std::shared_ptr<ui::View> progressView; // the clear container of the progress line
    std::shared_ptr<ui::SwipeGestureRecognizer> rightSwipeGestureRecognizer;
    std::shared_ptr<ui::SwipeGestureRecognizer> leftSwipeGestureRecognizer;
    std::string webUrl; // offered; nothing sets or reads it
    bool isfirst = false; // offered; nothing sets or reads it

    std::shared_ptr<ui::BarButtonItem> m_closeItem;
    std::shared_ptr<ui::BarButtonItem> m_backItem;
    uint64_t m_progressObservation = 0;
    uint64_t m_titleObservation = 0;
};
