/*
 * Builds a city row with the name on the left and a button on the right. The city is held only as
 * the label's text: TouchButton reads it back from there and passes it to the block.
 */
#include "firna/snowmap/FNSelectCityCell.h"

#include "firna/common/ColorCategory.h"

FNSelectCityCell::FNSelectCityCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "FNSelectCityCell")
{
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    cityName = ui::Label::create();
    cityName->setIdentifier("cityName");
    cityName->setFont(ui::Font::system(14));
    cityName->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(cityName);
    isSelButton = ui::Button::create(ui::ButtonType::Custom);
    isSelButton->setIdentifier("isSelButton");
    isSelButton->addTarget(this, &FNSelectCityCell::TouchButton, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(isSelButton);
}

void FNSelectCityCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    cityName->setFrame(ui::Rect(15, 0, b.width() - 60, b.height()));
    // The button is centred in height, at (42 - 24) / 2 = 9 in a 42-high row. The label ends at
    // width - 45, 5 points before it.
    isSelButton->setFrame(ui::Rect(b.width() - 40, (b.height() - 24) / 2, 24, 24));
}

void FNSelectCityCell::TouchButton(ui::Button&)
{
    if (block)
        block(cityName->text());
}
