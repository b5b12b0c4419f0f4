/*
 * Builds a row from the bottom up: the button that fills it, then the arrow, then the value view
 * if the caller sets one, so later views lie over the button. The caller adds the row to its own
 * view and gives the button its target.
 */
#include "firna/account/mine/FNMineRow.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<FNMineRow> FNMineRow::create(const std::string& caption, int tag, double top, double screenWidth)
{
    auto row = std::make_shared<FNMineRow>(ui::Rect(15, top, screenWidth - 30, Height));
    row->setBackgroundColor(ui::Color::whiteColor());
    row->layer().cornerRadius = 10;

    row->button = ui::Button::create(ui::ButtonType::Custom, row->bounds());
    row->button->setTag(tag);
    row->button->setTitle(caption);
    row->button->setTitleColor(colorWithHexString("#1D253D"));
    row->button->titleLabel().setFont(ui::Font::system(16));
    row->button->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    row->button->contentEdgeInsets = ui::EdgeInsets { 0, 15, 0, 0 };
    row->addSubview(row->button);

    auto arrow = ui::ImageView::create(ui::Image::named("arrow_right"));
    // On a 375-wide screen the row is 345 wide, so the arrow runs from 318 to 330, and from 22 to
    // 34 down the row.
    arrow->setFrame(ui::Rect(row->bounds().width() - 27, (Height - 12) / 2, 12, 12));
    arrow->setUserInteractionEnabled(false);
    row->addSubview(arrow);
    return row;
}

FNMineRow::FNMineRow(ui::Rect frame)
    : ui::View(frame)
{
}

void FNMineRow::setValueView(const std::shared_ptr<ui::View>& value, double width, double height)
{
    // The value ends 33 before the row's right edge, 6 short of the arrow: 140 wide in a 345-wide
    // row, it runs from 172 to 312.
    value->setFrame(ui::Rect(bounds().width() - 33 - width, (Height - height) / 2, width, height));
    value->setUserInteractionEnabled(false);
    addSubview(value);
}

std::shared_ptr<ui::Label> FNMineRow::valueLabel(const std::string& identifier)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setFont(ui::Font::system(15));
    label->setTextColor(colorWithHexString("#787C8B"));
    label->setTextAlignment(ui::TextAlignment::Right);
    return label;
}
