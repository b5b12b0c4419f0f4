#pragma once

#include <memory>
#include <string>

namespace net {
class HttpClient;
}
namespace web {
class WebView;
}

// Shows the page at `address` in `webView`. The web view has no network of its own: a page on the
// app's own server (the demo's pages) is fetched with `client` (made on first use) and shown
// with its address, falling back to the bare address when the fetch fails; any other address is
// only opened. Nothing is shown if `webView` is gone by the time the page arrives.
void FNLoadWebPage(const std::shared_ptr<web::WebView>& webView, const std::string& address, std::shared_ptr<net::HttpClient>& client);
