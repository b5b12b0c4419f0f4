#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <cstdint>
#include <memory>

namespace net {
class HttpClient;
}
namespace web {
class WebView;
}

// "订阅说明": the subscription mode's web page, an agree box and the confirm button, which sends
// "serveRole/setStatus" once the box is ticked and closes the screen when the server accepts.
class FNSubscriptionDescriptionVC : public FNBaseViewController {
public:
    // Whether the page at `address` may be shown: under the app server's own root, or an https
    // address on a host the setting FIRNA_AGREEMENT_HOSTS names (comma-separated host names).
    static bool pageAllowed(const std::string& address);

protected:
    void viewDidLoad() override;

private:
    void getAggrementRuleInfo();
    void agreementButtonClickEvent(ui::Button& sender);
    void orderButtonClickEvent(ui::Button& sender);
    void confirmOrderRule();
    void updateOrderButton();

    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<ui::Button> aggrementButton;
    std::shared_ptr<ui::Button> orderModelDescription;
    std::shared_ptr<ui::Button> orderButtom;
    std::shared_ptr<ui::View> orderBottomView;
    std::shared_ptr<net::HttpClient> m_pageClient;
};
