/*
 * Asks for a mobile number on a popup card and hands it to the caller's block once it passes two
 * checks. setAlertView lays out the field and the buttons, each edit then goes through
 * textFieldChanged, and the confirm button ends in touchUpInside, which reads the number straight
 * from the field. The title label is made from `title` inside setAlertView, so the title has to be
 * stored before that runs.
 */
#include "firna/common/widgets/FNChangeNameView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

std::shared_ptr<FNChangeNameView> FNChangeNameView::initTitle(std::string title, Block Click)
{
    installForbiddenSelect();
    // The lambda refers to the `title` parameter and moves out of it, so it may run only once and
    // only before this call returns.
    return makeInputSheet<FNChangeNameView>(std::move(Click), &FNChangeNameView::textField,
        [&title](FNChangeNameView& sheet) { sheet.title = std::move(title); });
}

void FNChangeNameView::setAlertView()
{
    addAlertView(212);
    alertView->addSubview(makeTitleLabel(title));

    textField = ui::TextField::create();
    textField->setIdentifier("textField");
    double inset = scaled(26);
    // The inset comes off both sides: on a card 375 wide with an inset of 26 the field is 323
    // wide.
    textField->setFrame(ui::Rect(inset, scaled(80), alertView->bounds().width() - 2 * inset, scaled(55)));
    textField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    textField->layer().cornerRadius = scaled(15);
    textField->textAlignment = ui::TextAlignment::Center;
    // This only picks the keyboard. Pasted text can still hold other characters, which is why
    // touchUpInside checks the whole number.
    textField->keyboardType = ui::KeyboardType::NumberPad;
    textField->addTarget(this, &FNChangeNameView::textFieldChanged, ui::ControlEvent::EditingChanged);
    alertView->addSubview(textField);

    auto cancel = makeCancelButton();
    auto confirm = makeConfirmButton();
    confirm->addTarget(this, &FNChangeNameView::touchUpInside, ui::ControlEvent::TouchUpInside);
    placeSheetButtons(*cancel, *confirm);
    alertView->addSubview(cancel);
    alertView->addSubview(confirm);
}

void FNChangeNameView::textFieldChanged(ui::TextField& field)
{
    core::text::CompositionState composition;
    composition.inputLanguage = field.inputLanguage();
    if (auto marked = field.markedTextRange()) {
        composition.markedLocation = marked->location;
        composition.markedLength = marked->length;
    }
    std::string limited = core::text::limitWhileComposing(field.text(), 11, composition);
    // Written back only when the limit changed the text, so an ordinary edit doesn't set the field
    // again.
    if (limited != field.text())
        field.setText(std::move(limited));
}

void FNChangeNameView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    const std::string& text = textField->text();
    if (!isMobilePhoneNumber(text)) {
        showLoadingMeg(*this, "请输入正确的手机号", 1);
        return;
    }
    if (text == core::textOf(LPUserDefaults::valueWithKey("userPhone"))) {
        showLoadingMeg(*this, "请输入其它的手机号", 1);
        return;
    }
    // Without a block the sheet stays open, because dismiss() comes after this return.
    if (!block)
        return;
    // The block may drop the last outside reference to this sheet; `keep` holds it until dismiss()
    // has returned.
    auto keep = shared_from_this();
    block(text);
    dismiss();
}
