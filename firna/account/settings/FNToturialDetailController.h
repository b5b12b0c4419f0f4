#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/net/ApiPaths.h"

#include "platform/sdk/web/WebView.h"

#include <cstdint>
#include <memory>
#include <string>

// The text of one tutorial (`type` 1, "useTutorial/findOne") or service description (`type` 2,
// "serveExplain/findOne"), titled with the item's name. The HTML the server sends is shown in a
// web view whose body text is recoloured for the appearance and set at 30 px.
class FNToturialDetailController : public FNBaseViewController, public web::NavigationDelegate, public web::UIDelegate {
public:
    // Set by the presenting screen: 1 a tutorial, 2 a service description, and its row's record.
    int64_t type = 0;
    FNTutorialInfoModel model;

    // The detail path of a type ("" for an unknown one).
    // The path of the text for the type; null for an unknown type.
    static const ApiPath* pathForType(int64_t type);

    void didFinishNavigation(web::WebView& view, const web::Navigation& navigation) override;

protected:
    void viewDidLoad() override;

private:
    // Asks for the text; nothing is asked without an `itemId` or for an unknown type.
    void getDetailInfoData();
    void WebKit(const std::string& html);
    void showToast(const std::string& text);

    // Made when the text arrives.
    std::shared_ptr<web::WebView> webView;
};
