/*
 * Routes a page by its address: one on the app's own server is fetched through the HTTP client and
 * shown as HTML text, while the rest go straight to the web view.
 */
#include "firna/common/FNWebPage.h"

#include "firna/common/ImageAddressPolicy.h"
#include "platform/core/WhileAlive.h"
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
    // The view is held weakly, so a pending fetch does not keep it alive. Only status 200 counts
    // as a page; even a 204 takes the fallback.
    client->send(request, core::whileAlive(std::weak_ptr<web::WebView>(webView), [address](web::WebView& view, net::HttpResult result) {
        if (result.ok() && result.response.status == 200)
            view.loadHTMLString(result.response.body, address);
        else
            view.loadRequest(address);
    }));
}
