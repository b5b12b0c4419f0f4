/*
 * Turns a post's type codes into coloured tags. FNFillServiceTypeTags clears a container, splits
 * the text and places one tag from FNServiceTypeTag per code; nothing is remembered between calls.
 */
#include "firna/coach/talent/FNTalentServiceType.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "platform/ui/Label.h"

std::shared_ptr<ui::View> FNServiceTypeTag(const std::string& code)
{
    struct Look {
        const char* code;
        const char* text;
        const char* colour;
    };
    // The codes are the FNTalentServiceType values as text; a new type needs a row here, or its
    // tag stays blank.
    static const Look looks[] = { { "1", "陪滑", "#8261FA" }, { "2", "拼车", "#26C6D1" }, { "3", "拼票", "#FC7A60" } };
    auto tag = ui::View::create({ 0, 0, 46, 22 });
    tag->setIdentifier("serviceTypeTag");
    // Half the height of 22, which gives fully round ends.
    tag->layer().cornerRadius = 11;
    tag->setClipsToBounds(true);
    auto label = ui::Label::create({ 0, 0, 46, 22 });
    label->setFont(ui::Font::system(13, ui::FontWeight::Medium));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    tag->addSubview(label);
    for (const auto& look : looks)
        if (code == look.code) {
            tag->setBackgroundColor(colorWithHexString(look.colour));
            label->setText(look.text);
        }
    return tag;
}

// Children are removed while walking a copy of the list, so removal can't upset the loop.
void FNFillServiceTypeTags(ui::View& container, const std::string& typeText)
{
    // Emptied first in every case: a reused cell keeps no tag of the post it showed before.
    for (auto& child : std::vector(container.subviews()))
        child->removeFromSuperview();
    const auto codes = photopicker::splitUrls(typeText);
    for (size_t i = 0; i < codes.size(); ++i) {
        auto tag = FNServiceTypeTag(codes[i]);
        // A step of 53 is the 46 width plus a gap of 7.
        tag->setFrame({ 53 * static_cast<double>(i), 0, 46, 22 });
        container.addSubview(tag);
    }
}
