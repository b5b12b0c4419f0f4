/*
 * Shows one saved ski record as a card: the owner and date on top, six figures in four dark tiles
 * below, and for type 1 a share button. The constructor creates the views and then fills them from
 * the model, while positions are left to the layout pass, because several depend on the size of
 * the text. The record_figures helpers make, place and format the figures.
 */
#include "firna/skiing/FNSkilingDetailInfoView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"

#include <algorithm>

using namespace record_figures;

FNSkilingDetailInfoView::FNSkilingDetailInfoView(const FNUserSkiingRecordDataModel& model, int64_t type, ui::Rect frame)
    : ui::View(frame)
    , m_model(model)
    , m_type(type)
{
    // The views have to exist first, since configDataValue() writes straight into them.
    loadSubViews();
    configDataValue();
}

void FNSkilingDetailInfoView::loadSubViews()
{
    setBackgroundColor(ui::Color::whiteColor());
    avatarImageView = ui::ImageView::create();
    avatarImageView->setIdentifier("avatarImageView");
    // Half of the 48 point side set in layoutSubviews(), which with clipping turns the square
    // picture into a circle.
    avatarImageView->layer().cornerRadius = 24;
    avatarImageView->setClipsToBounds(true);
    addSubview(avatarImageView);
    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::named("Arial-BoldMT", 16));
    nameLabel->setTextColor(colorWithHexString("#1D253D"));
    addSubview(nameLabel);
    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("timeLabel");
    timeLabel->setFont(ui::Font::system(14, ui::FontWeight::Medium));
    timeLabel->setTextColor(colorWithHexString("#787C8B"));
    addSubview(timeLabel);
    for (auto& tile : tiles) {
        tile = ui::View::create();
        tile->setBackgroundColor(colorWithHexString("#1E1D22"));
        tile->layer().cornerRadius = 5;
        addSubview(tile);
    }
    const ui::Font bold = ui::Font::named("Arial-BoldMT", 24);
    const ui::Color value = colorWithHexString("#FDFFFE");
    distance = makeFigure(*tiles[0], "滑行里程", "公里", bold, ui::Color::whiteColor(), "kmValue");
    duration = makeFigure(*tiles[1], "滑行时长", "", bold, value, "timeValue");
    // The last two tiles hold two figures each, one above the other, which is why they are laid
    // out 185 high instead of 95.
    drop = makeFigure(*tiles[2], "累计滑降落差", "米", bold, value, "slopeValue");
    runs = makeFigure(*tiles[2], "滑行趟数", "趟", bold, value, "numberValue");
    topSpeed = makeFigure(*tiles[3], "最高速度", "公里/小时", bold, value, "speedValue");
    steepest = makeFigure(*tiles[3], "最大坡度", "度", bold, value, "maxSlopeValue");
    // For other types shareButton stays null, and layoutSubviews() tests for that.
    if (m_type == 1) {
        shareButton = ui::Button::create(ui::ButtonType::Custom);
        shareButton->setIdentifier("shareButton");
        shareButton->setTitle("分享海报");
        shareButton->setTitleColor(ui::Color::whiteColor());
        shareButton->setBackgroundColor(baseColor());
        shareButton->layer().cornerRadius = 15;
        // The handler is looked up at the tap, so the owner can set it after construction; without
        // one the tap does nothing.
        shareButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
            if (shareButtonClick)
                shareButtonClick();
        });
        addSubview(shareButton);
    }
}

void FNSkilingDetailInfoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double W = FNScreenWidth();
    auto s = [W](double k) { return FNScaledLength(k, W); };
    const ui::Rect b = bounds();
    avatarImageView->setFrame(ui::Rect(23, s(18), 48, 48));
    const double middle = avatarImageView->frame().midY();
    // The date is measured before the name, because the name gets only the room the date leaves.
    timeLabel->sizeToFit();
    timeLabel->setFrame(ui::Rect(b.width() - 23 - timeLabel->frame().width(), middle - timeLabel->frame().height() / 2,
        timeLabel->frame().width(), timeLabel->frame().height()));
    // The owner's name takes the room up to the date, and ends with an ellipsis past it.
    const double nameLeft = avatarImageView->frame().maxX() + 13;
    // With a width of 375 and a date 140 wide, the date starts at 212 and the name at 84, leaving
    // 212 - 10 - 84 = 118. A very long date would make this negative, hence the floor of zero.
    nameLabel->sizeToFitWithin(std::max(0.0, timeLabel->frame().minX() - 10 - nameLeft));
    nameLabel->setFrame(ui::Rect(nameLeft, middle - nameLabel->frame().height() / 2, nameLabel->frame().width(), nameLabel->frame().height()));
    // The 61 is two side margins of 23 and a gap of 15 between the columns, so the design width of
    // 375 gives tiles of 157.
    const double tileWidth = s((375 - 61) / 2.0);
    const double top = avatarImageView->frame().maxY() + s(20);
    const double right = b.width() - 23;
    tiles[0]->setFrame(ui::Rect(23, top, tileWidth, s(95)));
    tiles[1]->setFrame(ui::Rect(right - tileWidth, top, tileWidth, s(95)));
    tiles[2]->setFrame(ui::Rect(23, tiles[0]->frame().maxY() + s(12), tileWidth, s(185)));
    tiles[3]->setFrame(ui::Rect(right - tileWidth, tiles[0]->frame().maxY() + s(12), tileWidth, s(185)));
    placeFigure(distance, 16, s(22.5));
    placeFigure(duration, 16, s(22.5));
    placeFigure(drop, 16, s(22.5));
    // Placed from the bottom of the drop value, so drop must be placed first; the steepest slope
    // depends on the top speed in the same way.
    placeFigure(runs, 16, drop.value->frame().maxY() + s(24.5));
    placeFigure(topSpeed, 16, s(22.5));
    placeFigure(steepest, 16, topSpeed.value->frame().maxY() + s(24.5));
    if (shareButton)
        shareButton->setFrame(ui::Rect(37, b.height() - 44 - s(55), b.width() - 74, s(55)));
}

void FNSkilingDetailInfoView::configDataValue()
{
    avatarImageView->setImageWithURL(m_model.url, ui::Image::named("DefaultAvatar"));
    nameLabel->setText(m_model.userName);
    timeLabel->setText(m_model.createTime);
    distance.value->setText(decimal(m_model.km));
    topSpeed.value->setText(decimal(m_model.speed));
    drop.value->setText(decimal(m_model.slope));
    steepest.value->setText(slopeAngle(m_model.maxSlope));
    runs.value->setText(std::to_string(m_model.number));
    // The returned object is kept in a member so that it lasts beyond this call.
    m_stopwatch = showDuration(duration.value, m_model.time);
    // New texts change the widths that the name and date are placed by, so the layout has to run
    // again.
    setNeedsLayout();
}
