/*
 * Creates a label fitted to its text, centres it on the card and returns it, so that callers can
 * place other views against its frame.
 */
#include "firna/social/teams/FNMatchingCardLine.h"

#include "firna/common/ColorCategory.h"

#include <algorithm>
#include <utility>

std::shared_ptr<ui::Label> FNMatchingCardLine(ui::View& card, const char* identifier, const std::string& text, double top, ui::Font font)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setTextAlignment(ui::TextAlignment::Center);
    // Leaves 20 a side, so a card of 300 allows 260; max stops a narrow card from giving a
    // negative width.
    label->sizeToFitWithin(std::max(0.0, card.bounds().width() - 40)); // a long name ends with an ellipsis
    ui::Rect frame = label->frame();
    frame.origin = { (card.bounds().width() - frame.width()) / 2, top };
    label->setFrame(frame);
    card.addSubview(label);
    return label;
}
