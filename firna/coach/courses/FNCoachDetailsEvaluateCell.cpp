/*
 * Shows one customer's evaluation. The labels and avatar are made once in awakeFromNib, while the
 * star row is made anew in setModel because its rating is given at creation. layoutSubviews places
 * everything, lining the stars up with the caption beside them and sizing the words from the
 * stored record.
 */
#include "firna/coach/courses/FNCoachDetailsEvaluateCell.h"

#include "firna/coach/courses/FNCoachDetailsText.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/Screen.h"

#include <string>

void FNCoachDetailsEvaluateCell::awakeFromNib()
{
    userIcon = addContentAvatar();
    userName = addContentLabel("userName", 15, "#1D253D");
    userReviewLabel = addContentLabel("userReviewLabel", 14, "#787C8B");
    userReviewLabel->setText("评分");
    timeLabel = addContentLabel("timeLabel", 13, "#787C8B");
    evaluateLabel = addContentLabel("evaluateLabel", 15, "#1D253D");
    evaluateLabel->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    evaluateLabel->setNumberOfLines(0);
}

void FNCoachDetailsEvaluateCell::setModel(const FNCoachEvaluateInfoModel& evaluation)
{
    model = evaluation;
    // A reused cell still holds the previous stars, which would stay under the new ones; on first
    // use there are none.
    if (starView)
        starView->removeFromSuperview();
    auto stars = rating::StarRatingView::create("xingji_StarView2", "xingji_StarView", static_cast<long>(evaluation.star), 8, 18);
    starView = stars;
    starView->setIdentifier("starView");
    contentView().addSubview(starView);
    userName->setText(evaluation.name);
    userIcon->setImageWithURL(evaluation.url, ui::Image::named("DefaultAvatar"));
    timeLabel->setText(evaluation.finishTime.empty() ? std::string("发表于:        ") : "发表于: " + evaluation.finishTime);
    evaluateLabel->setText(evaluation.appraise);
    setNeedsLayout();
}

void FNCoachDetailsEvaluateCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double screenWidth = ui::Screen::main().width;
    userIcon->setFrame({ 15, 15, 44, 44 });
    // Half of the 44-point side, which makes the avatar a circle.
    userIcon->layer().cornerRadius = 22;
    userName->setFrame({ 70, 18, screenWidth - 85, 20 });
    timeLabel->setFrame({ 70, 42, screenWidth - 85, 18 });
    userReviewLabel->setFrame({ 15, 75, 30, 22 });
    if (starView) {
        // The cast holds because setModel stores nothing but a StarRatingView in starView. A new
        // kind of view there would break it.
        const auto size = static_cast<rating::StarRatingView&>(*starView).intrinsicSize();
        // Starts 8 past the caption, at 53, and is centred on its middle at 86: a row 20 high
        // would start at 76.
        starView->setFrame({ userReviewLabel->frame().maxX() + 8, userReviewLabel->frame().midY() - size.height / 2, size.width, size.height });
    }
    evaluateLabel->setFrame({ 15, 110, screenWidth - 30, FNCoachDetailsTextHeight(model.appraise) });
}
