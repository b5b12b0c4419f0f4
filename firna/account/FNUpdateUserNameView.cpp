/*
 * Asks for a new name in a sheet and hands the entered text to a block. initClick stores the
 * block, builds the view, and then gives it the screen's frame, keyboard handling and focus.
 * setAlertView creates the text field and the buttons, and touchUpInside passes the text on and
 * closes the sheet.
 */
#include "firna/account/FNUpdateUserNameView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

std::shared_ptr<FNUpdateUserNameView> FNUpdateUserNameView::initClick(Block block)
{
    installForbiddenSelect();
    auto view = std::make_shared<FNUpdateUserNameView>();
    view->block = std::move(block);
    view->updateUI();
    view->setFrame(ui::Screen::bounds());
    view->observeKeyboard();
    // Comes after updateUI, because the field must have been created before it can be handed over
    // for focus.
    view->focusAfterDelay(view->textField);
    return view;
}

void FNUpdateUserNameView::setAlertView()
{
    addAlertView(212);
    auto titleLabel = makeTitleLabel("修改姓名");
    alertView->addSubview(titleLabel);

    textField = ui::TextField::create();
    textField->setIdentifier("textField");
    double inset = scaled(26);
    // The inset is taken off twice, so the field is centred in the sheet, and its top follows the
    // title's lower edge.
    textField->setFrame(
        ui::Rect(inset, titleLabel->frame().maxY() + scaled(25), alertView->bounds().width() - 2 * inset, scaled(55)));
    textField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    textField->layer().cornerRadius = scaled(15);
    textField->textAlignment = ui::TextAlignment::Center;
    textField->setPlaceholder("请输入您的昵称");
    alertView->addSubview(textField);

    auto cancel = makeCancelButton();
    auto confirm = makeConfirmButton();
    cancel->layer().cornerRadius = scaled(15);
    confirm->layer().cornerRadius = scaled(15);
    confirm->addTarget(this, &FNUpdateUserNameView::touchUpInside, ui::ControlEvent::TouchUpInside);
    placeSheetButtons(*cancel, *confirm);
    alertView->addSubview(cancel);
    alertView->addSubview(confirm);
}

void FNUpdateUserNameView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!block)
        return;
    // The block may release the last outside reference to this view; `keep` holds it until dismiss
    // has returned.
    auto keep = shared_from_this();
    // The text is passed without a check, even when empty, so judging it is up to the block.
    block(textField->text());
    dismiss();
}
