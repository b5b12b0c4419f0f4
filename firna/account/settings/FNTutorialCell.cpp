/*
 * Builds one list row in code, icon at the left and title beside it: awakeFromNib makes the
 * subviews, layoutSubviews places them and setModel fills in the title.
 */
#include "firna/account/settings/FNTutorialCell.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Font.h"

void FNTutorialCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::whiteColor());

    iconImg = ui::ImageView::create();
    iconImg->setIdentifier("iconImg");
    iconImg->setImage(ui::Image::named("tutorial_icon"));
    iconImg->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView().addSubview(iconImg);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::system(15));
    titleLabel->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(titleLabel);
}

void FNTutorialCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // The icon and the title are made in the same call, so this one check covers both.
    if (!iconImg)
        return;
    const ui::Rect b = contentView().bounds();
    iconImg->setFrame(ui::Rect(16, (b.height() - 24) / 2, 24, 24));
    // The title starts 12 past the icon's right edge (16 + 24) and keeps 16 free: a width of 375
    // leaves it 307.
    titleLabel->setFrame(ui::Rect(52, 0, b.width() - 52 - 16, b.height()));
}

void FNTutorialCell::setModel(const FNTutorialInfoModel& newModel)
{
    model = newModel;
    if (titleLabel)
        titleLabel->setText(model.name);
}
