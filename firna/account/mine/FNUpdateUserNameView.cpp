/*
 * Puts up the sheet for a new nickname and hands the typed text to the caller's block. initClick
 * goes through the base class's makeInputSheet, setAlertView builds the card, and touchUpInside
 * decides whether the sheet may close.
 */
#include "firna/account/mine/FNUpdateUserNameView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

std::shared_ptr<FNUpdateUserNameView> FNUpdateUserNameView::initClick(Block block)
{
    installForbiddenSelect();
    // Passes the field as a pointer to member, because the field itself is not made until
    // setAlertView runs.
    return makeInputSheet(std::move(block), &FNUpdateUserNameView::textField);
}

void FNUpdateUserNameView::setAlertView()
{
    addAlertView(212);
    auto titleLabel = makeTitleLabel("修改姓名");
    alertView->addSubview(titleLabel);

    textField = ui::TextField::create();
    textField->setIdentifier("textField");
    styleInputBox(*textField, titleLabel->frame().maxY() + scaled(25), 55);
    textField->textAlignment = ui::TextAlignment::Center;
    textField->setPlaceholder("请输入您的昵称");
    alertView->addSubview(textField);

    addSheetButtons([this](ui::Button& sender) { touchUpInside(sender); });
}

void FNUpdateUserNameView::touchUpInside(ui::Button& sender)
{
    // A name of nothing (or of spaces only) is refused on the sheet, which stays open: the name
    // that was there is kept and nothing reaches the caller.
    if (core::trim(textField->text()).empty()) {
        core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
        showLoadingMeg(*this, "请输入您的昵称", 1);
        return;
    }
    // Trimming serves the emptiness test alone: " Ann " reaches the block with its spaces. Without
    // a block a null callback is passed, so an empty std::function is not called.
    answerAndDismiss(sender, block ? std::function<void()>([this] { block(textField->text()); }) : nullptr);
}
