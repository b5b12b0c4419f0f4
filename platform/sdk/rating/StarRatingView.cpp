/*
 * Shows a score as a row of image views and, in input mode, turns the finger's x position into a
 * new score. Code and touches both go through setScore(), which clamps and then rebuilds the whole
 * row, so a star view must not be held across a score change. The scoreChanged callback is called
 * from the touch path alone; setting the score from code is silent.
 */
#include "platform/sdk/rating/StarRatingView.h"

#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace rating {

std::shared_ptr<StarRatingView> StarRatingView::create(std::string brightImage, std::string darkImage, long score, double spacing,
    double starSide, long starCount)
{
    return std::make_shared<StarRatingView>(std::move(brightImage), std::move(darkImage), score, spacing, starSide, starCount);
}

StarRatingView::StarRatingView(std::string brightImage, std::string darkImage, long score, double spacing, double starSide, long starCount)
    : m_bright(std::move(brightImage))
    , m_dark(std::move(darkImage))
    , m_spacing(spacing)
    , m_side(starSide)
    , m_count(std::max(0L, starCount))
{
    setIdentifier("starRatingView");
    setUserInteractionEnabled(false);
    // Comes last because it clamps against m_count and lays the stars out from m_side and
    // m_spacing.
    setScore(score);
}

void StarRatingView::setScore(long score)
{
    m_score = std::clamp(score, 0L, m_count);
    rebuild();
}

ui::Size StarRatingView::intrinsicSize() const
{
    // Gaps lie only between stars: 5 stars of 20 with spacing 4 take 5 * 20 + 4 * 4 = 116. Without
    // the zero case an empty row would be one negative gap wide.
    return { m_count > 0 ? static_cast<double>(m_count) * m_side + static_cast<double>(m_count - 1) * m_spacing : 0, m_side };
}

void StarRatingView::setInputEnabled(bool enabled)
{
    m_input = enabled;
    setUserInteractionEnabled(enabled);
    // The stars stay out of touch handling even in input mode, so that the row itself receives the
    // finger.
    for (auto& star : subviews())
        star->setUserInteractionEnabled(false);
}

void StarRatingView::touchedAt(const ui::Touch& touch)
{
    if (!m_input || m_count <= 0)
        return;
    const double x = touch.locationIn(*this).x;
    const double pitch = m_side + m_spacing;
    // The star under the finger (a finger in the gap counts for the star before it); left of
    // the first star still gives one star, right of the last gives all.
    long stars = pitch > 0 ? static_cast<long>(std::floor(x / pitch)) + 1 : m_count;
    // With side 20 and spacing 4 the pitch is 24: x = 50 gives 3 stars, x = -5 gives 0 and is
    // raised to 1, x = 200 gives 9 and is cut to 5. A touch can therefore not set a score of 0.
    stars = std::clamp(stars, 1L, m_count);
    // A finger moving within one star neither rebuilds the row nor calls back.
    if (stars == m_score)
        return;
    setScore(stars);
    if (scoreChanged)
        scoreChanged(floatScore());
}

void StarRatingView::touchesBegan(const ui::Touch& touch)
{
    if (!m_input)
        return ui::View::touchesBegan(touch);
    touchedAt(touch);
}

void StarRatingView::touchesMoved(const ui::Touch& touch)
{
    if (!m_input)
        return ui::View::touchesMoved(touch);
    touchedAt(touch);
}

void StarRatingView::touchesEnded(const ui::Touch& touch)
{
    if (!m_input)
        return ui::View::touchesEnded(touch);
    touchedAt(touch);
}

void StarRatingView::rebuild()
{
    // Walks a copy, since removing a child changes the list being walked.
    for (auto& child : std::vector(subviews()))
        child->removeFromSuperview();
    for (long i = 0; i < m_count; ++i) {
        auto star = ui::ImageView::create({ static_cast<double>(i) * (m_side + m_spacing), 0, m_side, m_side });
        star->setImage(ui::Image::named(i < m_score ? m_bright : m_dark));
        star->setUserInteractionEnabled(false);
        addSubview(star);
    }
}

}
