/*
 * Builds a full-screen sign-in page, lays it out and turns taps on it into numbered results.
 * viewDidLoad creates the views once, the page first and then the privacy alert, which starts
 * hidden; each layout pass then works out the frames again from the current bounds and the app's
 * frame handlers. The tick state is shared by the agreement box, the sign-in button and the
 * alert's agree button, and a sign-in is passed on only once it is set. Everything leaves through
 * the callbacks given at construction, which may be empty, and the destructor calls the last of
 * them.
 */
#include "platform/sdk/oneclick/AuthorizationPage.h"

#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace oneclick {

namespace {

    // An empty handler keeps the proposed frame. A handler's answer is taken as it is, so a caller
    // that needs limits applies them afterwards, as the bar item does with keepInside.
    ui::Rect place(const FrameHandler& handler, ui::Size screen, ui::Size holder, ui::Rect proposed)
    {
        return handler ? handler(screen, holder, proposed) : proposed;
    }

    // The bar's extra item stays inside the bar, whatever frame the app asks for.
    ui::Rect keepInside(ui::Rect frame, ui::Size holder)
    {
        // The size is cut before the position because std::clamp needs an upper bound that is not
        // below the lower one. In a holder 390 wide, a frame at x 360 with width 60 keeps its
        // width and moves to x 330.
        double width = std::min(frame.width(), holder.width);
        double height = std::min(frame.height(), holder.height);
        double x = std::clamp(frame.x(), 0.0, holder.width - width);
        double y = std::clamp(frame.y(), 0.0, holder.height - height);
        return { x, y, width, height };
    }

    std::shared_ptr<ui::Button> makeButton(const std::string& identifier, const std::string& title)
    {
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setIdentifier(identifier);
        button->setTitle(title);
        return button;
    }

    // Result values are strings, so the tick state travels as text under "isChecked".
    const char* const kYes = "1";
    const char* const kNo = "0";

}

AuthorizationPage::AuthorizationPage(PageSettings settings, std::string carrierName, std::string maskedNumber, Events events)
    : m_settings(std::move(settings))
    , m_carrier(std::move(carrierName))
    , m_number(std::move(maskedNumber))
    , m_events(std::move(events))
{
    modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
}

AuthorizationPage::~AuthorizationPage()
{
    // The members still exist while this body runs, so the callback can be used here. The service
    // relies on it to end the request.
    if (m_events.destroyed)
        m_events.destroyed();
}

std::string AuthorizationPage::termsName() const
{
    return "《" + m_carrier + "认证服务条款》";
}

unsigned AuthorizationPage::supportedInterfaceOrientations() const
{
    return m_settings.portraitOnly ? ui::InterfaceOrientationMask::Portrait : ui::InterfaceOrientationMask::AllButUpsideDown;
}

void AuthorizationPage::report(std::map<std::string, std::string> result)
{
    // Without a report callback the event is dropped, and the tap's other effects still happen.
    if (m_events.report)
        m_events.report(std::move(result));
}

void AuthorizationPage::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    buildPage();
    buildPrivacyAlert();
    // The app receives the view with the page's own elements already in it, so what it adds lies
    // over them. Frames come later, through layoutExtraViews.
    if (m_settings.addExtraViews)
        m_settings.addExtraViews(*view());
    // The alert lies above everything the app added.
    view()->bringSubviewToFront(*privacyMask);
    // The card is raised last so that it ends up above the mask; in the other order the mask would
    // cover the card's buttons.
    view()->bringSubviewToFront(*privacyCard);
}

void AuthorizationPage::buildPage()
{
    auto& page = *view();

    backgroundView = ui::ImageView::create(m_settings.pageBackground);
    backgroundView->setIdentifier("oneClickBackground");
    backgroundView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Without an image the view stays hidden but still exists, so the layout code can set its
    // frame unconditionally. The logo is handled the same way.
    backgroundView->setHidden(!m_settings.pageBackground);
    page.addSubview(backgroundView);

    bar = ui::View::create();
    bar->setIdentifier("oneClickBar");
    bar->setBackgroundColor(m_settings.barColor);
    page.addSubview(bar);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("oneClickTitle");
    titleLabel->setText(m_settings.barTitle);
    titleLabel->setTextColor(m_settings.barTitleColor);
    titleLabel->setFont(m_settings.barTitleFont);
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    bar->addSubview(titleLabel);

    backItem = makeButton("oneClickBackItem", "返回");
    backItem->setTitleColor(m_settings.barTitleColor);
    backItem->setHidden(m_settings.hidesBackItem);
    // The handlers capture a plain this. An owning pointer would make the page and its button keep
    // each other alive, and the destructor that ends the request would never run.
    backItem->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (m_events.back)
            m_events.back();
    });
    bar->addSubview(backItem);

    if (m_settings.barExtraItem)
        bar->addSubview(m_settings.barExtraItem);

    logoView = ui::ImageView::create(m_settings.logo);
    logoView->setIdentifier("oneClickLogo");
    logoView->setHidden(!m_settings.logo);
    page.addSubview(logoView);

    sloganLabel = ui::Label::create();
    sloganLabel->setIdentifier("oneClickSlogan");
    sloganLabel->setText(m_carrier + "提供认证服务");
    sloganLabel->setTextAlignment(ui::TextAlignment::Center);
    sloganLabel->setFont(ui::Font::system(12));
    sloganLabel->setTextColor(ui::Color::white(0.6));
    sloganLabel->setHidden(m_settings.hidesSlogan);
    page.addSubview(sloganLabel);

    numberLabel = ui::Label::create();
    numberLabel->setIdentifier("oneClickNumber");
    numberLabel->setText(m_number);
    numberLabel->setTextAlignment(ui::TextAlignment::Center);
    numberLabel->setFont(ui::Font::boldSystem(24));
    numberLabel->setTextColor(m_settings.numberColor);
    page.addSubview(numberLabel);

    signInButton = makeButton("oneClickSignIn", m_settings.signInTitle);
    signInButton->setTitleColor(m_settings.signInTitleColor);
    signInButton->titleLabel().setFont(m_settings.signInFont);
    // Images are matched to states by position: normal, disabled, highlighted. A shorter list
    // leaves the later states unset, images after the third are ignored, and an empty list gives a
    // plain blue button.
    const unsigned states[] = { ui::ControlState::Normal, ui::ControlState::Disabled, ui::ControlState::Highlighted };
    for (size_t i = 0; i < m_settings.signInBackgrounds.size() && i < std::size(states); ++i)
        signInButton->setBackgroundImage(m_settings.signInBackgrounds[i], states[i]);
    if (m_settings.signInBackgrounds.empty())
        signInButton->setBackgroundColor(ui::Color::rgba(0, 0.48, 1));
    signInButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { signInTapped(); });
    page.addSubview(signInButton);

    switchButton = makeButton("oneClickSwitch", "切换到其他方式");
    switchButton->setTitleColor(ui::Color::white(0.4));
    switchButton->setHidden(m_settings.hidesSwitchButton);
    // The codes are written out as strings in this file and must stay equal to the constants in
    // OneClickLogin.h, which the app compares against.
    switchButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { report({ { "resultCode", "700001" } }); });
    page.addSubview(switchButton);

    agreementBox = makeButton("oneClickAgreementBox", "");
    agreementBox->setTitle("□");
    // Each state has its own title, so setSelected alone changes the mark.
    agreementBox->setTitle("☑", ui::ControlState::Selected);
    agreementBox->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // The state flips before the report, so "isChecked" carries the new value: the first tap
        // on a fresh page reports "1".
        m_ticked = !m_ticked;
        agreementBox->setSelected(m_ticked);
        report({ { "resultCode", "700003" }, { "isChecked", m_ticked ? kYes : kNo } });
    });
    page.addSubview(agreementBox);

    agreementLabel = ui::Label::create();
    agreementLabel->setIdentifier("oneClickAgreementText");
    agreementLabel->setText("我已阅读并同意");
    agreementLabel->setFont(ui::Font::system(12));
    page.addSubview(agreementLabel);

    agreementLink = makeButton("oneClickAgreementLink", termsName());
    agreementLink->titleLabel().setFont(ui::Font::system(12));
    // The alert's link text uses the same colour entry, so both links to the terms look alike;
    // entry 0 is for the plain text before the alert's link.
    agreementLink->setTitleColor(m_settings.privacyAlert.textColors[1]);
    agreementLink->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // The tap only reports the address and the name; showing the terms is left to the handler.
        report({ { "resultCode", "700004" }, { "url", kTermsUrl }, { "urlName", termsName() } });
    });
    page.addSubview(agreementLink);
}

void AuthorizationPage::buildPrivacyAlert()
{
    const auto& alert = m_settings.privacyAlert;

    privacyMask = ui::View::create();
    privacyMask->setIdentifier("oneClickPrivacyMask");
    privacyMask->setBackgroundColor(alert.maskColor);
    // With the mask switched off the view is still shown and hidden along with the card, only
    // fully transparent, so setPrivacyAlertShown needs no special case.
    privacyMask->setAlpha(alert.showsMask ? alert.maskAlpha : 0);
    privacyMask->setHidden(true);
    view()->addSubview(privacyMask);

    privacyCard = ui::View::create();
    privacyCard->setIdentifier("oneClickPrivacyAlert");
    privacyCard->setBackgroundColor(alert.backgroundColor);
    privacyCard->setAlpha(alert.alpha);
    // top-left, bottom-left, bottom-right, top-right → the layer's corner bits.
    const unsigned bits[] = { 1, 4, 8, 2 };
    // The layer takes one radius for all its rounded corners, so the largest is used and the bits
    // select which corners get it. Radii { 10, 0, 0, 16 } give bits 1 and 2, a mask of 3, and a
    // radius of 16 at both top corners.
    unsigned masked = 0;
    double radius = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (alert.cornerRadii[i] > 0)
            masked |= bits[i];
        radius = std::max(radius, alert.cornerRadii[i]);
    }
    privacyCard->layer().cornerRadius = radius;
    privacyCard->layer().maskedCorners = masked;
    privacyCard->setClipsToBounds(true);
    privacyCard->setHidden(true);
    view()->addSubview(privacyCard);

    privacyTitle = ui::Label::create();
    privacyTitle->setIdentifier("oneClickPrivacyTitle");
    privacyTitle->setText("请阅读并同意以下条款");
    privacyTitle->setFont(alert.titleFont);
    privacyTitle->setTextColor(alert.titleColor);
    privacyTitle->setBackgroundColor(alert.titleBackgroundColor);
    privacyTitle->setTextAlignment(ui::TextAlignment::Center);
    privacyCard->addSubview(privacyTitle);

    privacyLink = makeButton("oneClickPrivacyLink", "");
    ui::AttributedString text;
    // Both runs form the title of one button. The report comes from the button's own tap handler,
    // so it does not depend on which run was touched.
    text.append(ui::TextRun { "登录前请阅读并同意", std::nullopt, alert.textColors[0], false, false, std::nullopt, {}, {} });
    text.append(ui::TextRun { termsName(), std::nullopt, alert.textColors[1], false, false, std::nullopt, kTermsUrl, {} });
    privacyLink->setAttributedTitle(text);
    privacyLink->titleLabel().setTextAlignment(alert.textAlignment);
    privacyLink->titleLabel().setNumberOfLines(0);
    privacyLink->setBackgroundColor(alert.textBackgroundColor);
    privacyLink->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        report({ { "resultCode", "700009" }, { "url", kTermsUrl }, { "urlName", termsName() } });
    });
    privacyCard->addSubview(privacyLink);

    privacyAgree = makeButton("oneClickPrivacyAgree", "同意并继续");
    privacyAgree->titleLabel().setFont(alert.buttonFont);
    const unsigned states[] = { ui::ControlState::Normal, ui::ControlState::Highlighted };
    // The two lists are checked separately because either may be shorter than the states; a
    // missing entry leaves the button's own default.
    for (size_t i = 0; i < std::size(states); ++i) {
        if (i < alert.buttonBackgrounds.size())
            privacyAgree->setBackgroundImage(alert.buttonBackgrounds[i], states[i]);
        if (i < alert.buttonTitleColors.size())
            privacyAgree->setTitleColor(alert.buttonTitleColors[i], states[i]);
    }
    privacyAgree->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // Agreeing here counts as ticking the box, so the state and the box on the page change
        // together, before anything is reported. With continuesSignIn the sign-in follows
        // directly, without a second 700002; otherwise the user taps the sign-in button again and
        // now passes its check.
        m_ticked = true;
        agreementBox->setSelected(true);
        setPrivacyAlertShown(false);
        report({ { "resultCode", "700008" } });
        if (m_settings.privacyAlert.continuesSignIn && m_events.signIn)
            m_events.signIn();
    });
    privacyCard->addSubview(privacyAgree);

    privacyClose = makeButton("oneClickPrivacyClose", "×");
    privacyClose->setTitleColor(ui::Color::white(0.4));
    privacyClose->setHidden(!alert.showsCloseButton);
    privacyClose->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        // Closing leaves the tick state alone, so a sign-in tap that is still unticked brings the
        // alert up again.
        setPrivacyAlertShown(false);
        report({ { "resultCode", "700007" } });
    });
    privacyCard->addSubview(privacyClose);
}

void AuthorizationPage::signInTapped()
{
    // The tap is reported before its outcome is decided. Unticked with the alert enabled, the
    // handler gets 700002 with "isChecked" "0" and then 700006; with the alert disabled it gets
    // only the 700002, and the user sees a short text. Neither unticked path starts a sign-in.
    report({ { "resultCode", "700002" }, { "isChecked", m_ticked ? kYes : kNo } });
    if (m_ticked) {
        if (m_events.signIn)
            m_events.signIn();
        return;
    }
    if (m_settings.privacyAlert.shown) {
        setPrivacyAlertShown(true);
        report({ { "resultCode", "700006" } });
        return;
    }
    hud::ProgressHud::showText(*view(), kTickFirstText, 1.5);
}

void AuthorizationPage::setPrivacyAlertShown(bool shown)
{
    // The flag answers isPrivacyAlertShown, so it has to change together with both views; show and
    // hide the alert only through here.
    m_alertShown = shown;
    privacyMask->setHidden(!shown);
    privacyCard->setHidden(!shown);
}

void AuthorizationPage::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // The bar is null until buildPage has run, and the frames below need the views made there.
    if (!isViewLoaded() || !bar)
        return;
    const ui::Rect bounds = view()->bounds();
    const ui::Size screen = ui::Screen::bounds().size;
    const ui::Size page = bounds.size;
    const double statusBar = ui::Screen::main().statusBarHeight;
    const double bottomInset = ui::Screen::main().safeAreaInsets.bottom;

    // Filled afresh on each pass. It is what layoutExtraViews receives at the end and what
    // pageLayout returns between passes.
    m_layout = PageLayout {};
    m_layout.screenSize = screen;
    m_layout.pageSize = page;

    backgroundView->setFrame(bounds);

    // The bar covers the status bar plus 44 points, so its children start at y statusBar within
    // it. The title begins at 60, exactly where the back item ends (8 + 52).
    m_layout.bar = { 0, 0, page.width, statusBar + 44 };
    bar->setFrame(m_layout.bar);
    const ui::Size barSize = m_layout.bar.size;
    titleLabel->setFrame({ 60, statusBar, page.width - 120, 44 });
    backItem->setFrame({ 8, statusBar, 52, 44 });
    if (m_settings.barExtraItem) {
        ui::Rect proposed { page.width - 72, statusBar, 60, 44 };
        // The app's handler sees the bar's size as its holder, and the result is in the bar's
        // coordinates.
        m_settings.barExtraItem->setFrame(keepInside(place(m_settings.barExtraItemFrame, screen, barSize, proposed), barSize));
    }

    // Subtracting 45 centres the 90-point logo. The slogan and the number keep fixed distances
    // from the status bar, so moving the logo through its handler does not move them.
    m_layout.logo = place(m_settings.logoFrame, screen, page, { page.width / 2 - 45, statusBar + 64, 90, 90 });
    logoView->setFrame(m_layout.logo);
    m_layout.slogan = { 0, statusBar + 170, page.width, 20 };
    sloganLabel->setFrame(m_layout.slogan);
    m_layout.number = { 0, statusBar + 200, page.width, 36 };
    numberLabel->setFrame(m_layout.number);
    m_layout.signInButton = place(m_settings.signInFrame, screen, page, { 32, statusBar + 260, page.width - 64, 50 });
    signInButton->setFrame(m_layout.signInButton);
    // Placed from the sign-in button's final frame, so it follows a button the app has moved. With
    // a status bar of 47 and the default frame it starts at 307 + 50 + 16 = 373.
    m_layout.switchButton = { 32, m_layout.signInButton.maxY() + 16, page.width - 64, 30 };
    switchButton->setFrame(m_layout.switchButton);

    // Measured from the bottom: a height of 844 with an inset of 34 puts the row at 750 to 790, 20
    // points above the inset. Within it the box is centred by the offset of 10, the label runs
    // from 24 to 114, and the link takes the remaining width.
    m_layout.agreement = { 24, page.height - bottomInset - 60, page.width - 48, 40 };
    agreementBox->setFrame({ m_layout.agreement.x(), m_layout.agreement.y() + 10, 20, 20 });
    agreementLabel->setFrame({ m_layout.agreement.x() + 24, m_layout.agreement.y(), 90, 40 });
    agreementLink->setFrame({ m_layout.agreement.x() + 114, m_layout.agreement.y(), m_layout.agreement.width() - 114, 40 });

    layoutPrivacyAlert(screen);

    // Called last, when the layout record is complete, so the app can place its views relative to
    // the final frames.
    if (m_settings.layoutExtraViews)
        m_settings.layoutExtraViews(m_layout);
}

void AuthorizationPage::layoutPrivacyAlert(ui::Size screen)
{
    const auto& alert = m_settings.privacyAlert;
    const ui::Rect bounds = view()->bounds();
    // Runs on each layout even while the alert is hidden, so showing it only has to flip
    // visibility.
    privacyMask->setFrame(bounds);
    // The default card is 240 high and centred: on a 390 by 844 page it is at x 20, y 302 and 350
    // wide.
    ui::Rect card = place(alert.frame, screen, bounds.size, { 20, bounds.height() / 2 - 120, bounds.width() - 40, 240 });
    privacyCard->setFrame(card);
    // From here on, frames are in the card's coordinates, and the handlers get the final card size
    // as their holder, so the contents follow a card the app has resized.
    const ui::Size cardSize = card.size;
    privacyTitle->setFrame(place(alert.titleFrame, screen, cardSize, { 0, 16, cardSize.width, 24 }));
    privacyLink->setFrame(place(alert.textFrame, screen, cardSize, { 16, 50, cardSize.width - 32, 60 }));
    privacyAgree->setFrame(place(alert.buttonFrame, screen, cardSize, { 18, 120, cardSize.width - 36, 50 }));
    privacyClose->setFrame({ cardSize.width - 40, 8, 32, 32 });
}

}
