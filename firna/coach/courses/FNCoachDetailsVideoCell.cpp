/*
 * Draws one video row: awakeFromNib makes the views, setModel fills them and layoutSubviews places
 * them from the screen width and the cell's height. awakeFromNib has to run first, since the other
 * two use its views without a check.
 */
#include "firna/coach/courses/FNCoachDetailsVideoCell.h"

#include "platform/ui/Screen.h"

#include <cmath>

void FNCoachDetailsVideoCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 16, "#1D253D");
    titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
    contentLabel = addContentLabel("contentLabel", 14, "#787C8B");
    videoButton = ui::Button::create(ui::ButtonType::Custom);
    videoButton->setIdentifier("videoButton");
    videoButton->layer().cornerRadius = 8;
    videoButton->setClipsToBounds(true);
    videoButton->addTarget(this, &FNCoachDetailsVideoCell::videoButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(videoButton);
}

void FNCoachDetailsVideoCell::setModel(const FNCoachVideoInfoModel& video)
{
    // Kept for the tap, which reads the address from here, so a reused cell reports the video it
    // shows now.
    model = video;
    titleLabel->setText(video.name);
    contentLabel->setText(video.info);
    videoButton->setBackgroundImageWithURL(video.cover, ui::ControlState::Normal);
}

void FNCoachDetailsVideoCell::videoButtonClickEvent(ui::Button&)
{
    if (touchVideoButtonClick)
        touchVideoButtonClick(model.url);
}

void FNCoachDetailsVideoCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double screenWidth = ui::Screen::main().width;
    const double height = contentView().bounds().height();
    videoButton->setFrame({ 15, 12, std::ceil(screenWidth * 0.4), height - 24 });
    // At a screen width of 375 the cover is 150 wide, so the texts start at 177 and are 183 wide.
    const double x = 15 + std::ceil(screenWidth * 0.4) + 12, width = screenWidth - x - 15;
    titleLabel->setFrame({ x, 16, width, 24 });
    contentLabel->setFrame({ x, 46, width, 40 });
}
