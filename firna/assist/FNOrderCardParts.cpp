/*
 * Supplies the pieces order cards are put together from: the card, its labels, captions and
 * buttons, the slot lines and the skill text, plus a way to open a screen from a card. The
 * functions keep no state of their own; the makers add the new view to the given parent and return
 * it, except for captions. Apart from captions and slot lines, the views get no frame here, so the
 * caller has to place them.
 */
#include "firna/assist/FNOrderCardParts.h"

#include "firna/common/ColorCategory.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

using namespace ordercard;

// Replaces the lines of an earlier order, so a reused cell can call it again, and returns the
// height to reserve: 15 for no slot or one, 44 for two, 73 for three.
double FNFillOrderSlotLines(ui::View& timeView, const std::vector<FNCourseOrderDetailModel>& slots)
{
    // Loops over a copy, since removing a child changes the view's own list during the loop.
    for (auto& child : std::vector(timeView.subviews()))
        child->removeFromSuperview();
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string text = slots[i].startTime + "-" + slots[i].endTime;
        const double width = std::ceil(ui::TextMetrics::width(text, font));
        // The width is rounded up so the text fits, and the line ends at x = 200: a width of 87
        // starts at 113.
        auto line = ui::Label::create(ui::Rect(200 - width, 20 * static_cast<double>(i), width, 15));
        line->setIdentifier("orderSlotLine");
        line->setFont(font);
        line->setTextColor(colorWithHexString(kCardInk));
        line->setText(text);
        timeView.addSubview(line);
    }
    return slots.empty() ? 15 : 29 * static_cast<double>(slots.size()) - 14;
}

// The skill arrives as text and is read as a number: "3" gives both boards, while a number outside
// 1 to 3 leaves the bare caption.
std::string FNOrderSkillText(const std::string& skill)
{
    switch (core::integerOf(core::Json(skill))) {
    case 1:
        return "技能: 单板";
    case 2:
        return "技能: 双板";
    case 3:
        return "技能: 单板/双板";
    default:
        return "技能:";
    }
}

namespace ordercard {

std::shared_ptr<ui::Label> cardLabel(ui::View& parent, const char* id, const ui::Font& font, const char* colour)
{
    auto label = ui::Label::create();
    label->setIdentifier(id);
    label->setFont(font);
    label->setTextColor(colorWithHexString(colour));
    parent.addSubview(label);
    return label;
}

void cardCaption(ui::View& parent, const char* text, double y)
{
    auto label = cardLabel(parent, "cardCaption", ui::Font::system(14), kCardGrey);
    label->setText(text);
    label->setFrame(ui::Rect(15, y, 90, 18));
}

std::shared_ptr<ui::View> makeCard(ui::View& content)
{
    auto card = ui::View::create();
    card->setIdentifier("orderCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    content.addSubview(card);
    return card;
}

// Starts from the visible screen, so a cell needs no controller of its own. With no visible
// screen, or none inside a navigation controller, nothing is opened.
void pushOnTop(std::shared_ptr<ui::ViewController> screen)
{
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(std::move(screen), true);
}

// Filled buttons take the base colour, the others a grey outline with a matching title. No action
// is attached; the caller adds its target.
std::shared_ptr<ui::Button> cardButton(ui::View& parent, const char* id, const char* title, bool filled)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier(id);
    button->setTitle(title);
    button->titleLabel().setFont(ui::Font::system(14));
    button->layer().cornerRadius = 16;
    if (filled) {
        button->setBackgroundColor(baseColor());
        button->setTitleColor(ui::Color::whiteColor());
    } else {
        button->layer().borderWidth = 1;
        button->layer().borderColor = colorWithHexString(kCardGrey);
        button->setTitleColor(colorWithHexString(kCardGrey));
    }
    parent.addSubview(button);
    return button;
}

}
