#include "firna/common/FNWebPage.h"

#include "firna/common/ImageAddressPolicy.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/web/WebView.h"

void FNLoadWebPage(const std::shared_ptr<web::WebView>& webView, const std::string& address, std::shared_ptr<net::HttpClient>& client)
{
    if (!image_address::onOwnServer(address)) {
        webView->loadRequest(address);
        return;
    }
    if (!client)
        client = std::make_shared<net::HttpClient>();
    net::HttpRequest request;
    request.method = "GET";
    request.url = address;
    std::weak_ptr<web::WebView> weak = webView;
    client->send(request, [weak, address](net::HttpResult result) {
        auto view = weak.lock();
        if (!view)
            return;
        if (result.ok() && result.response.status == 200)
            view->loadHTMLString(result.response.body, address);
        else
            view->loadRequest(address);
    });
}
