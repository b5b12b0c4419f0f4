/*
 * Shows a confirmation card whose OK button answers the caller's block and whose second button
 * just dismisses. initTitle stores the block and the texts before it calls updateUI() and sets the
 * frame; setAlertView builds the card from those texts, so they must be there first.
 */
#include "firna/common/widgets/FNDropOutLineView.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

std::shared_ptr<FNDropOutLineView> FNDropOutLineView::initTitle(std::string title, std::string content, std::string OkBtn, Block Click)
{
    auto view = std::make_shared<FNDropOutLineView>();
    view->block = std::move(Click);
    view->title = std::move(title);
    view->content = std::move(content);
    view->OkBtn = std::move(OkBtn);
    view->updateUI();
    view->setFrame(ui::Screen::bounds());
    return view;
}

void FNDropOutLineView::setAlertView()
{
    addAlertView(274);
    auto ok = addMessageCard(title, content, ui::TextAlignment::Center, "contentLabel", OkBtn, [this](ui::Button& sender) { touchUpInside(sender); });

    // Placed from the bottom edge of OK, so it follows wherever addMessageCard puts that button.
    auto cancel = makeAccentButton("取消", ok->frame().maxY() + scaled(13));
    cancel->setIdentifier("cancelBtn");
    cancel->setBackgroundColor(colorWithHexString("#F2F5F8"));
    cancel->setTitleColor(colorWithHexString("#1D253D"));
    cancel->addTarget(static_cast<FNBasePopupView*>(this), &FNBasePopupView::dismiss, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(cancel);
}

void FNDropOutLineView::setViewHeight(double height)
{
    ViewHeight = height;
    // Only the height changes, so the card's top edge stays where it was. The card must already
    // exist.
    ui::Rect frame = alertView->frame();
    frame.size.height = height;
    alertView->setFrame(frame);
}

void FNDropOutLineView::touchUpInside(ui::Button& sender)
{
    // A missing block is passed on as nullptr: a lambda wrapped around it would look callable and
    // throw std::bad_function_call when run.
    answerAndDismiss(sender, block ? std::function<void()>([this] { block(""); }) : nullptr);
}
