#include "platform/sdk/rating/StarRatingView.h"

#include "platform/ui/ImageView.h"

#include <algorithm>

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
    setScore(score);
}

void StarRatingView::setScore(long score)
{
    m_score = std::clamp(score, 0L, m_count);
    rebuild();
}

ui::Size StarRatingView::intrinsicSize() const
{
    return { m_count > 0 ? static_cast<double>(m_count) * m_side + static_cast<double>(m_count - 1) * m_spacing : 0, m_side };
}

void StarRatingView::rebuild()
{
    for (auto& child : std::vector(subviews()))
        child->removeFromSuperview();
    for (long i = 0; i < m_count; ++i) {
        auto star = ui::ImageView::create({ static_cast<double>(i) * (m_side + m_spacing), 0, m_side, m_side });
        star->setImage(ui::Image::named(i < m_score ? m_bright : m_dark));
        addSubview(star);
    }
}

}
