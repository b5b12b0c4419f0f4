/*
 * Builds a one-message sheet on the shared popup base; the factory stores the texts and block
 * before updateUI, because building the card reads them.
 */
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
    // The card must exist first: addMessageCard adds its views to it and takes their widths from
    // it.
    addAlertView(206);
    addMessageCard(Title, message, ui::TextAlignment::Natural, "messageLabel", OkBtn, [this](ui::Button& sender) { touchUpInside(sender); });
}

void FNAlertMessageView::touchUpInside(ui::Button& sender)
{
    // A null answer makes answerAndDismiss log the tag and leave the sheet open.
    answerAndDismiss(sender, block ? std::function<void()>([this] { block(""); }) : nullptr);
}
