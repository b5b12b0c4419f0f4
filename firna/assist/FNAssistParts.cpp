/*
 * Two factories for small interface pieces. Each one creates the view, styles it, adds it to the
 * parent and returns it, so the caller only has to keep the pointer if it wants to change the view
 * or attach a target later.
 */
#include "firna/assist/FNAssistParts.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<ui::Label> FNAssistLabel(ui::View& parent, ui::Rect frame, const std::string& text, double size, const char* colour, bool bold,
    ui::TextAlignment alignment)
{
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setTextAlignment(alignment);
    label->setTextColor(colorWithHexString(colour));
    label->setFont(bold ? ui::Font::boldSystem(size) : ui::Font::system(size));
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> FNAssistRow(ui::View& parent, ui::Rect frame, const std::string& title, const std::string& identifier)
{
    auto row = ui::Button::create(ui::ButtonType::Custom, frame);
    row->setIdentifier(identifier);
    row->setBackgroundColor(ui::Color::whiteColor());
    row->layer().cornerRadius = 10;
    row->setTitle(title);
    row->setTitleColor(colorWithHexString("#1D253D"));
    row->titleLabel().setFont(ui::Font::system(16, ui::FontWeight::Medium));
    row->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    row->contentEdgeInsets = ui::EdgeInsets(0, 20, 0, 20);
    // The arrow is centred in height and ends 20 points before the right edge, matching the
    // title's inset on the left: in a 345 × 56 row it stands at x = 309, y = 20.
    auto arrow = ui::ImageView::create(ui::Rect(frame.width() - 20 - 16, (frame.height() - 16) / 2, 16, 16));
    arrow->setImage(ui::Image::named("Mine_arrow"));
    row->addSubview(arrow);
    parent.addSubview(row);
    return row;
}
