/*
 * Draws one snow field row with its name, its address and an optional line for the time it was
 * lit. awakeFromNib must run before setModel or setShowsTime, as both write to the views it
 * creates.
 */
#include "firna/snowmap/FNPunchSnowCell.h"

#include "firna/common/ColorCategory.h"

void FNPunchSnowCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    setBackgroundColor(ui::Color::clear());
    snowName = addContentLabel("snowName", 17, "#1D253D");
    snowAddress = addContentLabel("snowAddress", 13, "#787C8B");
    snowTime = addContentLabel("snowTime", 13, "#787C8B");
    snowTimeImage = ui::ImageView::create();
    snowTimeImage->setIdentifier("snowTimeImage");
    snowTimeImage->setImage(ui::Image::named("shijian"));
    contentView().addSubview(snowTimeImage);
}

void FNPunchSnowCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    if (!snowName)
        return;
    const double w = contentView().bounds().width() - 40;
    snowName->setFrame(ui::Rect(20, 14, w, 24));
    snowAddress->setFrame(ui::Rect(20, 44, w, 18));
    snowTimeImage->setFrame(ui::Rect(20, 72, 14, 14));
    // Starts 20 further right to clear the clock picture and is 20 narrower, so it ends where the
    // other labels do: at 355 in a row 375 wide.
    snowTime->setFrame(ui::Rect(40, 70, w - 20, 18));
}

void FNPunchSnowCell::setModel(const FNSnowParkLightInfoModel& model)
{
    m_model = model;
    snowName->setText(model.name);
    snowAddress->setText(model.address);
    snowTime->setText("点亮时间：" + model.date);
}

// setModel leaves this visibility alone, so a reused row keeps its last setting until this is
// called again.
void FNPunchSnowCell::setShowsTime(bool shows)
{
    snowTime->setHidden(!shows);
    snowTimeImage->setHidden(!shows);
}
