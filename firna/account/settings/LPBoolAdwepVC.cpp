/*
 * Fetches the record of legal texts, picks the one for Type and shows it as HTML in a web view
 * that is built only after the reply has arrived. Until then webView and progressLayer are empty,
 * so the handlers that use them check first. Both observations on the web view lead to
 * observeValueForKeyPath, which drives the progress line and the close item, while
 * didFinishNavigation recolours the page and then reveals it. Type has to be set before the view
 * loads, since viewDidLoad takes the title from it.
 */
#include "firna/account/settings/LPBoolAdwepVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

LPBoolAdwepVC::~LPBoolAdwepVC()
{
    core::logLine("FilebackUpVc  释放了");
    // The observations are added in WebKit, so without a web view there are none to remove.
    if (webView) {
        webView->removeObserver(m_progressObservation);
        webView->removeObserver(m_titleObservation);
    }
}

std::string LPBoolAdwepVC::titleForType(int64_t type)
{
    switch (type) {
    case 0:
        return "用户协议";
    case 1:
        return "隐私政策";
    case 2:
        return "社区规范";
    default:
        return {};
    }
}

// The result points into `model` and must not outlive it. Null marks an unknown type, which
// differs from a known type whose text is empty: that one still gets a page, though a blank one.
const std::string* LPBoolAdwepVC::textForType(const FNUserAgreementModel& model, int64_t type)
{
    switch (type) {
    case 0:
        return &model.userAgreement;
    case 1:
        return &model.agreementPolicy;
    case 2:
        return &model.community;
    default:
        return nullptr;
    }
}

void LPBoolAdwepVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The platform's back button gives way to the base screen's back item, which the bar shows in
    // its place and which closes the screen whatever the page history holds.
    navigationItem().setTitle("");
    requestagreementWithParam();
    std::string title = titleForType(Type);
    // The request above goes out for an unknown type too; its reply then finds no text and builds
    // no page.
    if (title.empty())
        return;
    setTitle(title);
}

void LPBoolAdwepVC::requestagreementWithParam()
{
    // The screen may be closed before the reply comes, so the callback is tied to its lifetime.
    apiClients().account.requestagreementWithParam(core::Json::object(), core::whileAlive(this, [](LPBoolAdwepVC& self, bool success, const core::Json& reply) {
        core::logLine(success ? core::dumpJson(reply) : "agreement/findOne failed");
        // Three outcomes are kept apart: a failed request shows the failure text, a reply with a
        // status other than 200 shows its own message, and only a 200 is read as the record.
        if (!success)
            return self.showToast(FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self.showToast(NetResponseEnvelope::msgOf(reply));
        FNUserAgreementModel model = FNUserAgreementModel::fromJson(NetResponseEnvelope::dataOf(reply));
        if (const std::string* text = textForType(model, self.Type))
            self.WebKit(*text);
    }));
}

void LPBoolAdwepVC::WebKit(const std::string& html)
{
    view()->setBackgroundColor(ui::Color::whiteColor());

    web::WebViewConfiguration configuration;
    configuration.selectionGranularity = web::SelectionGranularity::Dynamic;
    configuration.allowsInlineMediaPlayback = true;
    configuration.userContentController = web::UserContentController::create();
    webView = web::WebView::create(view()->bounds(), configuration);
    webView->setIdentifier("webView");
    view()->addSubview(webView);
    // The page is resized with the root view. The handler belongs to that root, so it refers to
    // the web view weakly and does not keep it alive.
    view()->onLayoutSubviews = core::whileAlive(std::weak_ptr<ui::View>(webView), [](ui::View& web, ui::View& root) { web.setFrame(root.bounds()); });
    webView->setNavigationDelegate(this);
    webView->setUIDelegate(this);
    webView->loadHTMLString(html, "");

    // One handler serves both observations; observeValueForKeyPath tells them apart by the key
    // path.
    auto observer = core::whileAlive(this, [](LPBoolAdwepVC& self, web::WebView&, const std::string& keyPath) {
        self.observeValueForKeyPath(keyPath);
    });
    m_progressObservation = webView->addObserver("estimatedProgress", observer);
    m_titleObservation = webView->addObserver("title", observer);

    // The progress line: a clear strip along the top of the page holding the coloured bar.
    const double top = DeviceUtils::StatusBarHeight() + ui::NavigationBar::Height;
    progressView = ui::View::create(ui::Rect(0, top, view()->bounds().width(), 1));
    progressView->setIdentifier("progressView");
    progressView->setBackgroundColor(ui::Color::clear());
    // The strip lies over the page, so it must not take touches meant for what is beneath it.
    progressView->setUserInteractionEnabled(false);
    auto bar = ui::Layer::create();
    bar->name = "progressLayer";
    bar->frame = ui::Rect(0, 0, 0, 1);
    bar->backgroundColor = baseColor();
    progressView->layer().addSublayer(bar);
    // Only a weak reference is kept: the bar lives through the strip's layer, and users have to
    // lock the reference and check it.
    progressLayer = bar;
    view()->addSubview(progressView);

    rightSwipeGestureRecognizer = ui::SwipeGestureRecognizer::create();
    rightSwipeGestureRecognizer->direction = ui::SwipeDirection::Right;
    rightSwipeGestureRecognizer->addTarget(this, &LPBoolAdwepVC::handleSwipes);
    view()->addGestureRecognizer(rightSwipeGestureRecognizer);
    leftSwipeGestureRecognizer = ui::SwipeGestureRecognizer::create();
    leftSwipeGestureRecognizer->direction = ui::SwipeDirection::Left;
    leftSwipeGestureRecognizer->addTarget(this, &LPBoolAdwepVC::handleSwipes);
    view()->addGestureRecognizer(leftSwipeGestureRecognizer);

    // Hidden until its first navigation has finished, so the uncoloured page is never seen.
    webView->setHidden(true);
}

void LPBoolAdwepVC::didFinishNavigation(web::WebView& page, const web::Navigation&)
{
    const bool dark = view()->userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    std::string background = "document.body.style.backgroundColor=";
    background.append(dark ? "\"#0B152C\"" : "\"#FFFFFF\"");
    // The text fill colour takes precedence over the CSS `color` and is inherited, so text that
    // the HTML colours through `color` is repainted as well.
    std::string text = "document.getElementsByTagName('body')[0].style.webkitTextFillColor=";
    text.append(dark ? "'#FFFFFF'" : "'#666666'");
    page.evaluateJavaScript(background);
    page.evaluateJavaScript(text);
    // Nothing waits for the two scripts to finish; the 0.2 s gives them time to take effect before
    // the page is revealed.
    core::RunLoop::main().postAfter(0.2, core::whileAlive(this, [](LPBoolAdwepVC& self) {
        if (self.webView)
            self.webView->setHidden(false);
    }));
}

void LPBoolAdwepVC::observeValueForKeyPath(const std::string& keyPath)
{
    if (keyPath != "estimatedProgress" || !webView)
        return; // a new title changes nothing: the navigation title stays the type's
    auto bar = progressLayer.lock();
    const double progress = webView->estimatedProgress();
    if (bar) {
        bar->opacity = 1;
        // The bar's width is the loaded share of the view's width: progress 0.4 on a width of 375
        // gives 150.
        bar->frame = ui::Rect(0, 0, view()->bounds().width() * progress, 1);
    }
    // The full line stays for half a second, then turns invisible and returns to zero width, so
    // the next load starts from the left edge. Opacity is set back to 1 above, at the next
    // progress change.
    if (progress == 1.0) {
        core::RunLoop::main().postAfter(0.5, core::whileAlive(std::weak_ptr<ui::Layer>(bar), [](ui::Layer& line) {
            line.opacity = 0;
            line.frame = ui::Rect(0, 0, 0, 1);
        }));
    }
    // The history is read again at each progress change, so the close item comes and goes with it;
    // null takes the item off the bar.
    navigationItem().setRightBarButtonItem(webView->canGoBack() ? closeItem() : nullptr);
}

const std::shared_ptr<ui::BarButtonItem>& LPBoolAdwepVC::closeItem()
{
    // Keeping the item lets repeated progress changes install the same one instead of making a new
    // one each time.
    if (!m_closeItem) {
        m_closeItem = ui::BarButtonItem::create("关闭", [this](ui::BarButtonItem&) { closeNative(); });
        m_closeItem->tintColor = colorWithHexString("333333");
    }
    return m_closeItem;
}

const std::shared_ptr<ui::BarButtonItem>& LPBoolAdwepVC::backItem()
{
    if (!m_backItem) {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setImage(ui::Image::named("BackBttonImage"));
        button->setTitle("   ");
        button->setTitleColor(ui::Color::black());
        button->titleLabel().setFont(ui::Font::system(15));
        // The size is taken from the picture, title and font, so this has to follow the lines that
        // set them.
        button->sizeToFit();
        button->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { backNative(); });
        m_backItem = ui::BarButtonItem::createWithCustomView(button);
    }
    return m_backItem;
}

void LPBoolAdwepVC::addLeftButton()
{
    navigationItem().setLeftBarButtonItem(backItem());
}

// Right steps back and left steps forward, each only if the history has such an entry. At either
// end the swipe does nothing; it does not close the screen.
void LPBoolAdwepVC::handleSwipes(ui::SwipeGestureRecognizer& recognizer)
{
    if (!webView)
        return;
    if (recognizer.direction == ui::SwipeDirection::Right) {
        if (webView->canGoBack())
            webView->goBack();
    } else if (recognizer.direction == ui::SwipeDirection::Left) {
        if (webView->canGoForward())
            webView->goForward();
    }
}

void LPBoolAdwepVC::closeNative()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

// Steps back through the page history first and closes the screen once no earlier page is left, or
// if no web view was built.
void LPBoolAdwepVC::backNative()
{
    if (webView && webView->canGoBack())
        webView->goBack();
    else
        closeNative();
}

// An empty message shows no toast, which covers replies that carry no text.
void LPBoolAdwepVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
