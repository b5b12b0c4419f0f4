/*
 * Builds the sheet that lets an account deletion go on only after a fixed sentence was typed. The
 * layout runs from top to bottom, with the input box placed under the measured explanation, and
 * the sheet's button leads to touchUpInside, which compares the text, runs the block and then
 * closes.
 */
#include "firna/account/mine/FNAccountCanView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

std::shared_ptr<FNAccountCanView> FNAccountCanView::initClick(Block block)
{
    installForbiddenSelect();
    // The field is passed as a member pointer because it does not exist until setAlertView has
    // created it.
    return makeInputSheet(std::move(block), &FNAccountCanView::textField);
}

void FNAccountCanView::setAlertView()
{
    addAlertView(278);
    alertView->addSubview(makeTitleLabel("账号注销"));

    auto explanation = ui::Label::create();
    explanation->setIdentifier("contentLabel");
    explanation->setText("账号注销后无法找回，所有数据都将被删除。 如果确认注销，请输入“我确认注销此账号”");
    explanation->setFont(ui::Font::system(fontSize(16)));
    explanation->setTextColor(colorWithHexString("#1D253D"));
    explanation->setNumberOfLines(3);
    double width = alertView->bounds().width() - 2 * scaled(28);
    // The huge height leaves the measurement limited only by the width and the three lines; the
    // input box below follows the resulting height.
    ui::Size size = explanation->sizeThatFits(ui::Size { width, 1e6 });
    explanation->setFrame(ui::Rect(scaled(28), scaled(80), width, size.height));
    alertView->addSubview(explanation);

    auto box = ui::View::create();
    styleInputBox(*box, explanation->frame().maxY() + scaled(25), 55);
    alertView->addSubview(box);

    textField = ui::TextField::create(ui::Rect(scaled(15), 0, box->bounds().width() - 2 * scaled(15), box->bounds().height()));
    textField->setIdentifier("textField");
    textField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    textField->setPlaceholder("请输入");
    textField->keyboardType = ui::KeyboardType::Default;
    box->addSubview(textField);

    addSheetButtons([this](ui::Button& sender) { touchUpInside(sender); });
}

void FNAccountCanView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!block || textField->text() != ConfirmationSentence)
        return;
    // The block may release the last other reference to this sheet; keep holds the object until
    // dismiss has run.
    auto keep = shared_from_this();
    block(textField->text());
    dismiss();
}
