#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"

#include <memory>

namespace net {
class HttpClient;
}

// "在线客服": the customer-service web page (FIRNA_SERVICE_WEB_URL, else
// https://FIRNA_SERVICE_WEB_HOST/chatlink.html; fetched when it is on the app's own server) with a
// loading bar, history swipes, "关闭" while the page can go back, page colours following the
// light or dark style, and a button offering the hotline (FIRNA_SERVICE_HOTLINE).
class FNOnlineServiceVC : public FNBaseViewController, public web::NavigationDelegate, public web::UIDelegate {
public:
    ~FNOnlineServiceVC() override;

    // The page's address, or nothing when no service host is set.
    static std::optional<std::string> pageAddress();
    // For tests: the loading bar, a layer no view names.
    struct TestView {
        const ui::Layer* progressLayer;
    };
    TestView testView() const { return TestView { progressLayer.get() }; }

    void didFinishNavigation(web::WebView& webView, const web::Navigation&) override;

protected:
    void viewDidLoad() override;

private:
    void TouchToPhoneService(ui::Button&);
    void WebKit(const std::string& address);
    void loadPage(const std::string& address);
    std::shared_ptr<net::HttpClient> m_pageClient;
    void setupProgress();
    void progressChanged();
    uint64_t m_progressObserver = 0;
    uint64_t m_titleObserver = 0;

    std::shared_ptr<web::WebView> webview;
    std::shared_ptr<ui::Layer> progressLayer;
    std::shared_ptr<ui::Button> CustomerService;
    std::shared_ptr<ui::BarButtonItem> closeItem;
};
