/*
 * Takes a signature in a multi-line box and passes it to the caller's block. The upper limit is
 * set on the input itself, while the lower one is checked only when "确定" is tapped.
 */
#include "firna/account/mine/FNModifySignatureView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

std::shared_ptr<FNModifySignatureView> FNModifySignatureView::initClick(Block block)
{
    return makeInputSheet(std::move(block), &FNModifySignatureView::textField);
}

void FNModifySignatureView::setAlertView()
{
    addAlertView(307);
    auto titleLabel = makeTitleLabel("个性签名");
    alertView->addSubview(titleLabel);

    textField = ui::TextView::create();
    textField->setIdentifier("textField");
    // The box starts 25 scaled points below the title, so it moves along if the title's frame
    // changes.
    styleInputBox(*textField, titleLabel->frame().maxY() + scaled(25), 150);
    setFont(*textField, ui::Font::system(16, ui::FontWeight::Medium));
    setPlaceholderStr(*textField, "请输入您的个性签名");
    setMaximumLimit(*textField, 200);
    alertView->addSubview(textField);

    addSheetButtons([this](ui::Button& sender) { touchUpInside(sender); });
}

void FNModifySignatureView::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    const std::string& text = textField->text();
    // Length is counted in UTF-16 units, not bytes: a Chinese character counts 1 and most emoji at
    // least 2. 49 units are refused, 50 pass.
    if (core::text::utf16Length(text) < 50) {
        showLoadingMeg(*this, "签名长度不应少于50个字符", 1);
        return;
    }
    if (!block)
        return;
    // Keeps the sheet alive through dismiss(), even if the block releases the caller's reference.
    auto keep = shared_from_this();
    block(text);
    dismiss();
}
