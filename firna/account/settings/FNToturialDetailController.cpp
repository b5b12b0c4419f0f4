/*
 * Fetches the text of one list item and shows it as a web page. The presenting screen must set
 * `type` and `model` before the view loads, since viewDidLoad takes the title from the record and
 * sends the request straight away. A good reply goes to WebKit, which makes the web view, and
 * didFinishNavigation then restyles the loaded page. A failed or refused request ends in a toast
 * and no web view is made.
 */
#include "firna/account/settings/FNToturialDetailController.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

// The pointer refers to a shared path entry that the caller does not own. Null is the signal for
// getDetailInfoData to send nothing.
const ApiPath* FNToturialDetailController::pathForType(int64_t type)
{
    switch (type) {
    case 1:
        return &api_paths::useTutorialFindOne;
    case 2:
        return &api_paths::serveExplainFindOne;
    default:
        return nullptr;
    }
}

void FNToturialDetailController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));
    setTitle(model.name);
    getDetailInfoData();
}

void FNToturialDetailController::getDetailInfoData()
{
    const ApiPath* path = pathForType(type);
    // In this case the screen stays with its title and grey background, and no toast is shown.
    if (model.itemId.empty() || !path)
        return;
    apiClients().account.send(*path, core::Json { { "id", model.itemId } },
        core::whileAlive(this, [](FNToturialDetailController& self, bool success, const core::Json& reply) {
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            self.WebKit(core::textAt(NetResponseEnvelope::dataOf(reply), "content"));
        }));
}

void FNToturialDetailController::WebKit(const std::string& html)
{
    // The background turns from grey to white here, so that the margins around the web view match
    // a white page.
    view()->setBackgroundColor(ui::Color::whiteColor());
    web::WebViewConfiguration configuration;
    configuration.selectionGranularity = web::SelectionGranularity::Dynamic;
    configuration.allowsInlineMediaPlayback = true;
    configuration.userContentController = web::UserContentController::create();

    const double top = DeviceUtils::StatusBarHeight() + ui::NavigationBar::Height + 15;
    const ui::ScreenMetrics& screen = ui::Screen::main();
    webView = web::WebView::create(ui::Rect(17, top, view()->bounds().width() - 34, screen.height), configuration);
    webView->setIdentifier("webView");
    view()->addSubview(webView);
    // The delegates are set before the load starts, so that the end of the load is reported to
    // didFinishNavigation.
    webView->setNavigationDelegate(this);
    webView->setUIDelegate(this);
    webView->loadHTMLString(html, "");
}

// The scripts wait for the end of the load because they need the page's body element. The text
// fill colour is inherited and wins over `color`, so text with a `color` of its own in the HTML is
// repainted too. The font size is weaker: elements that set their own size keep it, and relative
// sizes scale from the 30 px.
void FNToturialDetailController::didFinishNavigation(web::WebView& page, const web::Navigation&)
{
    const bool dark = view()->userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    std::string text = "document.getElementsByTagName('body')[0].style.webkitTextFillColor=";
    text.append(dark ? "'#FFFFFF'" : "'#666666'");
    page.evaluateJavaScript(text);
    page.evaluateJavaScript("document.getElementsByTagName('body')[0].style.fontSize='30px';");
}

void FNToturialDetailController::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
