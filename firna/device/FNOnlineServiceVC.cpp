/*
 * Shows a customer-service web page under a one-point loading bar, with a hotline button over it.
 * viewDidLoad resolves the address and hands it to WebKit, which builds the hidden web view,
 * starts the load, then sets up the observers, the bar and the history swipes. Progress changes
 * drive the bar and the close item, while the end of a navigation recolours the page and then
 * reveals it. The web view and the bar's layer are shared by these steps, so WebKit has to run
 * before them.
 */
#include "firna/device/FNOnlineServiceVC.h"

#include "firna/common/FNWebPage.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"

#include <cmath>

// The web view exists only once viewDidLoad has run, hence the null test. It is shared, so its
// observers are detached with the ids kept from WebKit instead of being left to its own end.
FNOnlineServiceVC::~FNOnlineServiceVC()
{
    if (webview) {
        webview->removeObserver(m_progressObserver);
        webview->removeObserver(m_titleObserver);
    }
}

std::optional<std::string> FNOnlineServiceVC::pageAddress()
{
    // A whole address wins (the demo server's help page); else the host's chat page.
    if (std::string address = core::Settings::value("FIRNA_SERVICE_WEB_URL"); !address.empty())
        return address;
    std::string host = core::Settings::value("FIRNA_SERVICE_WEB_HOST");
    // Without a host the joined address would name no server. Returning nothing lets viewDidLoad
    // fall back to the blank page.
    if (host.empty())
        return std::nullopt;
    return "https://" + host + "/chatlink.html";
}

void FNOnlineServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("在线客服");
    WebKit(pageAddress().value_or(web::WebView::BlankURL));
    // Rounded up to a whole number: a width of 375 gives 16.000125, hence 17.
    const double radius = std::ceil(0.042667 * FNScreenWidth());
    CustomerService = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, view()->bounds().height() * 0.6, 96, 40));
    CustomerService->setIdentifier("CustomerService");
    CustomerService->setTitle("客服电话");
    CustomerService->setTitleColor(ui::Color::whiteColor());
    CustomerService->setBackgroundColor(baseColor());
    auto mask = ui::Layer::create();
    // A mask is placed in the coordinates of the layer it clips, so it takes the button's bounds,
    // not its frame. The button touches the left edge, which is why only its right corners are
    // rounded.
    mask->pathRect = CustomerService->bounds();
    mask->pathCornerRadius = radius;
    mask->pathCorners = 0x2 | 0x8; // top right and bottom right
    CustomerService->layer().mask = mask;
    CustomerService->addTarget(this, &FNOnlineServiceVC::TouchToPhoneService, ui::ControlEvent::TouchUpInside);
    view()->addSubview(CustomerService);
    view()->bringSubviewToFront(*CustomerService);
}

void FNOnlineServiceVC::loadPage(const std::string& address)
{
    FNLoadWebPage(webview, address, m_pageClient);
}

void FNOnlineServiceVC::WebKit(const std::string& address)
{
    view()->setBackgroundColor(ui::Color::whiteColor());
    web::WebViewConfiguration configuration;
    configuration.selectionGranularity = web::SelectionGranularity::Dynamic;
    configuration.allowsInlineMediaPlayback = true;
    configuration.userContentController = web::UserContentController::create();
    webview = web::WebView::create(view()->bounds(), configuration);
    webview->setIdentifier("webview");
    webview->setNavigationDelegate(this);
    webview->setUIDelegate(this);
    // Kept hidden until shortly after didFinishNavigation, so the page isn't seen before its
    // colours are set.
    webview->setHidden(true);
    view()->addSubview(webview);
    loadPage(address);
    m_progressObserver = webview->addObserver("estimatedProgress",
        core::whileAlive(this, [](FNOnlineServiceVC& self, web::WebView&, const std::string&) { self.progressChanged(); }));
    m_titleObserver = webview->addObserver("title", [](web::WebView&, const std::string&) {});
    setupProgress();
    auto right = ui::SwipeGestureRecognizer::create(core::whileAlive(this, [](FNOnlineServiceVC& self, ui::GestureRecognizer&) {
        if (self.webview->canGoBack())
            self.webview->goBack();
    }));
    right->direction = ui::SwipeDirection::Right;
    auto left = ui::SwipeGestureRecognizer::create(core::whileAlive(this, [](FNOnlineServiceVC& self, ui::GestureRecognizer&) {
        if (self.webview->canGoForward())
            self.webview->goForward();
    }));
    left->direction = ui::SwipeDirection::Left;
    view()->addGestureRecognizer(right);
    view()->addGestureRecognizer(left);
}

void FNOnlineServiceVC::setupProgress()
{
    // The strip itself is clear and spans the full width; only the layer inside it is coloured.
    // That layer starts at width 0 and is widened by progressChanged.
    auto strip = ui::View::create(ui::Rect(0, 0, view()->bounds().width(), 1));
    strip->setBackgroundColor(ui::Color::clear());
    progressLayer = ui::Layer::create();
    progressLayer->frame = ui::Rect(0, 0, 0, 1);
    progressLayer->backgroundColor = baseColor();
    strip->layer().addSublayer(progressLayer);
    view()->addSubview(strip);
}

// The bar's width is the loaded share of the view: at progress 0.25 in a view 400 wide it is 100.
// Needs both webview and progressLayer.
void FNOnlineServiceVC::progressChanged()
{
    const double progress = webview->estimatedProgress();
    // An earlier finished load left the opacity at 0, so it is restored before the bar grows
    // again.
    progressLayer->opacity = 1;
    progressLayer->frame.size.width = view()->bounds().width() * progress;
    if (progress == 1.0) {
        // The full bar stays for half a second, then is reset for the next load. The weak pointer
        // keeps the pending task from holding the layer after the page is gone.
        std::weak_ptr<ui::Layer> bar = progressLayer;
        core::RunLoop::main().postAfter(0.5, [bar] {
            if (auto layer = bar.lock()) {
                layer->opacity = 0;
                layer->frame.size.width = 0;
            }
        });
    }
    if (webview->canGoBack()) {
        // Created at the first need and then reused; passing a null item below takes it off the
        // bar when there is no history to go back to.
        if (!closeItem) {
            closeItem = ui::BarButtonItem::create("关闭", [this](ui::BarButtonItem&) {
                if (auto* navigation = navigationController())
                    navigation->popViewController(true);
            });
            closeItem->tintColor = colorWithHexString("333333");
        }
        navigationItem().setRightBarButtonItem(closeItem);
    } else {
        navigationItem().setRightBarButtonItem(nullptr);
    }
}

// Runs for each finished navigation, so pages reached through links are coloured too. The style is
// read anew each time, and a switch between light and dark shows at the next finished load.
void FNOnlineServiceVC::didFinishNavigation(web::WebView& webView, const web::Navigation&)
{
    const bool dark = view()->userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    webView.evaluateJavaScript(std::string("document.body.style.backgroundColor=\"") + (dark ? "#0B152C" : "#FFFFFF") + "\"");
    webView.evaluateJavaScript(std::string("document.getElementsByTagName('body')[0].style.webkitTextFillColor=") + (dark ? "'#FFFFFF'" : "'#666666'"));
    // The short delay comes after both scripts have been handed over. The task holds the web view
    // weakly, so waiting does not prolong its life.
    core::RunLoop::main().postAfter(0.2, core::whileAlive(std::weak_ptr<web::WebView>(webview), [](web::WebView& page) { page.setHidden(false); }));
}

void FNOnlineServiceVC::TouchToPhoneService(ui::Button&)
{
    // Read at each tap and copied into the callback, which may run after this function has
    // returned. A number 12345 is opened as tel:12345.
    std::string number = core::Settings::value("FIRNA_SERVICE_HOTLINE");
    FNDropOutLineView::initTitle("客服电话", number, "拨打电话", [number](const std::string&) {
        ui::Application::shared().openURL("tel:" + number);
    })->show();
}
