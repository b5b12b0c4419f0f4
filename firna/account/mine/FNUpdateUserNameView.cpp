#include "firna/account/mine/FNUpdateUserNameView.h"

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
    answerAndDismiss(sender, block ? std::function<void()>([this] { block(textField->text()); }) : nullptr);
}
