#include "firna/common/widgets/FNAlertMessageView.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<FNAlertMessageView> FNAlertMessageView::initFileModelbuttonClick(std::string Title, std::string message, std::string OkBtn, Block block)
{
    auto view = std::make_shared<FNAlertMessageView>();
    view->block = std::move(block);
    view->Title = std::move(Title);
    view->message = std::move(message);
    view->OkBtn = std::move(OkBtn);
    view->updateUI();
    view->setFrame(ui::Screen::bounds());
    return view;
}

void FNAlertMessageView::setAlertView()
{
    addAlertView(206);
    alertView->addSubview(makeTitleLabel(Title));

    auto messageLabel = makeMessageLabel(message, ui::TextAlignment::Natural);
    messageLabel->setIdentifier("messageLabel");
    alertView->addSubview(messageLabel);

    auto ok = makeAccentButton(OkBtn, messageLabel->frame().maxY() + scaled(25));
    ok->setIdentifier("OkBtn");
    ok->addTarget(this, &FNAlertMessageView::touchUpInside, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(ok);
}

void FNAlertMessageView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!block)
        return;
    auto keep = shared_from_this();
    block("");
    dismiss();
}
