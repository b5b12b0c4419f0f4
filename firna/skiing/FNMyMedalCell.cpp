/*
 * Builds and fills one medal row, with a placeholder label that can cover it. awakeFromNib creates
 * the views once, layoutSubviews places them from the current width and height, and setModel
 * supplies the content.
 */
#include "firna/skiing/FNMyMedalCell.h"

#include "firna/common/ColorCategory.h"

void FNMyMedalCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    iconImage = ui::ImageView::create();
    iconImage->setIdentifier("iconImage");
    iconImage->layer().cornerRadius = 23;
    iconImage->setClipsToBounds(true);
    contentView().addSubview(iconImage);
    titleLabel = addContentLabel("titleLabel", 16, "#1D253D");
    timeLabel = addContentLabel("timeLabel", 12, "#787C8B");
    descLabel = addContentLabel("descLabel", 13, "#787C8B");
    descLabel->setNumberOfLines(2);
    NoDataView = ui::View::create();
    NoDataView->setIdentifier("NoDataView");
    NoDataView->setBackgroundColor(ui::Color::whiteColor());
    auto none = ui::Label::create(ui::Rect(0, 0, 300, 90));
    none->setText("还没有获得勋章，继续加油");
    none->setFont(ui::Font::system(14));
    none->setTextColor(colorWithHexString("#787C8B"));
    none->setTextAlignment(ui::TextAlignment::Center);
    NoDataView->addSubview(none);
    NoDataView->setHidden(true);
    // Added last, so once unhidden its white background lies over the icon and the three labels.
    contentView().addSubview(NoDataView);
}

void FNMyMedalCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // A layout pass may come before awakeFromNib has made the views; all of them are still null
    // then.
    if (!iconImage)
        return;
    const ui::Rect b = contentView().bounds();
    iconImage->setFrame(ui::Rect(22, (b.height() - 46) / 2, 46, 46));
    titleLabel->setFrame(ui::Rect(82, 14, b.width() - 82 - 120, 22));
    timeLabel->setFrame(ui::Rect(b.width() - 130, 14, 115, 22));
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    descLabel->setFrame(ui::Rect(82, 42, b.width() - 97, 36));
    NoDataView->setFrame(b);
    // Relies on the message label being the placeholder's first subview; its 300 by 90 starting
    // frame is replaced here.
    NoDataView->subviews().front()->setFrame(b);
}

void FNMyMedalCell::setModel(const FNMedalInfoModel& model)
{
    m_model = model;
    titleLabel->setText(model.name);
    iconImage->setImageWithURL(model.url, ui::Image::named("DefaultAvatar"));
    descLabel->setText(model.conditionText());
}
