/*
 * Builds a resort row of two labels in code. awakeFromNib makes the labels, layoutSubviews fits
 * them to the current width, and setModel fills them; setModel uses the labels unchecked, so
 * awakeFromNib must come first.
 */
#include "firna/snowmap/FNSnowParkCell.h"

#include "firna/common/ColorCategory.h"

void FNSnowParkCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::boldSystem(15));
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(titleLabel);
    addressLabel = ui::Label::create();
    addressLabel->setIdentifier("addressLabel");
    addressLabel->setFont(ui::Font::system(13));
    addressLabel->setTextColor(colorWithHexString("#787C8B"));
    contentView().addSubview(addressLabel);
}

void FNSnowParkCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // Layout may run before awakeFromNib has made the labels.
    if (!titleLabel)
        return;
    const ui::Rect b = contentView().bounds();
    // The labels span 10 to 34 and 40 to 60, so a row needs at least 60 points.
    titleLabel->setFrame(ui::Rect(0, 10, b.width(), 24));
    addressLabel->setFrame(ui::Rect(0, 40, b.width(), 20));
}

void FNSnowParkCell::setModel(const FNSnowParkModel& resort)
{
    model = resort;
    titleLabel->setText(model.name);
    addressLabel->setText(model.address);
}
