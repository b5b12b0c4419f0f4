/*
 * Gives screens their shared look and their shared reactions to replies and to a needed sign-in.
 * viewDidLoad styles the navigation bar and lays a gradient under the content, so a subclass must
 * run it before touching `layer_Bg`. The sign-in card and the version check are built on first use
 * and then kept by the screen, while the popup presenter around the card is made anew for each
 * prompt. The two toast methods turn a reply into a one-second message, one for failures alone and
 * one for answered requests too.
 */
#include "firna/base/FNBaseViewController.h"

#include "firna/base/AppRoot.h"
#include "firna/base/FNAppVersionCheck.h"
#include "firna/base/FNLoginAlertView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void FNBaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // A screen without a navigation controller, or without a bar in it, skips this styling and
    // still gets its background.
    if (auto* navigation = navigationController()) {
        if (auto* bar = navigation->navigationBarFor(*this)) {
            bar->shadowImage = ui::Image::empty();
            bar->barTintColor = ui::Color::whiteColor();
            ui::NavigationBarAppearance appearance;
            appearance.backgroundColor = ui::Color::whiteColor();
            appearance.shadowColor = ui::Color::clear();
            appearance.titleColor = ui::Color::black();
            bar->standardAppearance = appearance;
            bar->scrollEdgeAppearance = appearance;
        }
    }
    view()->setBackgroundColor(ui::Color::whiteColor());

    layer_Bg = ui::Layer::create(ui::Layer::Kind::Gradient);
    layer_Bg->name = "layer_Bg";
    layer_Bg->colors = { colorWithHexString("#E9F3F5"), colorWithHexString("#F2F5F8") };
    layer_Bg->startPoint = { 0.5, 0 };
    layer_Bg->endPoint = { 0.5, 1 };
    layer_Bg->frame = ui::Screen::bounds();
    // Index 0 puts the gradient beneath the layers already there. Its frame is the whole screen,
    // set once here.
    view()->layer().insertSublayer(layer_Bg, 0);
}

std::shared_ptr<ui::BarButtonItem> FNBaseViewController::customBackItem(std::function<void()> back)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier("NBackBT");
    button->setImage(ui::Image::named("BackBttonImage"));
    button->setTitle("    ");
    button->setTitleColor(ui::Color::black());
    button->titleLabel().setFont(ui::Font::system(15));
    button->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
    button->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    button->sizeToFit();
    button->addTarget(ui::ControlEvent::TouchUpInside, [back = std::move(back)](ui::Control&) {
        if (back)
            back();
    });
    // Each call replaces `NBackBT`, so it names the button made last.
    NBackBT = button;
    return ui::BarButtonItem::createWithCustomView(button);
}

const std::shared_ptr<FNLoginAlertView>& FNBaseViewController::alertView()
{
    if (!m_alertView)
        m_alertView = FNLoginAlertView::create();
    return m_alertView;
}

void FNBaseViewController::showLoginAlertView()
{
    auto card = alertView();
    auto presenter = popup::PopupPresenter::create(card);
    presenter->layoutType = popup::Layout::Center;
    presenter->allowPan = true;
    presenter->dismissOnMaskTouched = false;
    // The screen keeps the card, and the card keeps its blocks until the next prompt sets new
    // ones. A strong reference in them would hold the old presenter that long, so they take a weak
    // one and skip the dismissal if it has gone.
    std::weak_ptr<popup::PopupPresenter> weakPresenter = presenter;
    card->yesButtonBlock = [weakPresenter]() {
        if (auto* delegate = AppRoot::shared())
            delegate->showOneClickLogin();
        if (auto shown = weakPresenter.lock())
            shown->dismiss(true);
    };
    card->noButtonBlock = [weakPresenter]() {
        if (auto shown = weakPresenter.lock())
            shown->dismiss(true);
    };
    presenter->show(view().get(), popup::PopupPresenter::SpringDuration);
}

const std::shared_ptr<FNAppVersionCheck>& FNBaseViewController::versionCheck()
{
    if (!m_versionCheck)
        m_versionCheck = FNAppVersionCheck::create(*this);
    return m_versionCheck;
}

void FNBaseViewController::appActiveAction()
{
    versionCheck()->appActiveAction();
}

bool FNBaseViewController::toastRequestProblem(bool success, const core::Json& reply)
{
    // No value means the reply is a success: nothing is shown, and false tells the caller to go
    // on.
    auto problem = NetResponseEnvelope::failureMessage(success, reply);
    if (!problem)
        return false;
    showLoadingMeg(*view(), *problem, 1);
    return true;
}

void FNBaseViewController::toastServerWord(bool success, const core::Json& reply)
{
    if (success)
        showLoadingMeg(*view(), NetResponseEnvelope::msgOf(reply), 1);
    else
        toastRequestProblem(success, reply);
}
