/*
 * Builds the dots anew whenever the page count, the current page or the single-page setting is
 * set, and leaves placing them to layoutSubviews(). The tint colours are read only while building,
 * so a changed colour shows after the next such call. Layout counts every subview as a dot.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/ViewDescription.h"

#include <algorithm>

namespace ui {

namespace {
    constexpr double kDot = 7;
    constexpr double kPitch = 16;
}

std::shared_ptr<PageControl> PageControl::create(Rect frame) { return std::make_shared<PageControl>(frame); }

PageControl::PageControl(Rect frame)
    : View(frame)
{
}

void PageControl::setNumberOfPages(long pages)
{
    m_pages = std::max(0L, pages);
    // Going from 5 pages on page 4 down to 3 moves to page 2; with no pages it stays 0.
    m_current = std::clamp(m_current, 0L, std::max(0L, m_pages - 1));
    rebuild();
}

void PageControl::setCurrentPage(long page)
{
    m_current = std::clamp(page, 0L, std::max(0L, m_pages - 1));
    rebuild();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    rebuild();
}

void PageControl::rebuild()
{
    // Walks a copy, since removing a child changes the list.
    for (auto& child : std::vector(subviews()))
        child->removeFromSuperview();
    const long dots = m_pages == 1 && m_hidesForSinglePage ? 0 : m_pages;
    for (long i = 0; i < dots; ++i) {
        auto dot = View::create({ 0, 0, kDot, kDot });
        dot->layer().cornerRadius = kDot / 2;
        // A soft shadow round each dot, so that light dots read on a light picture too.
        dot->layer().shadowColor = Color::black();
        dot->layer().shadowOpacity = 0.35;
        dot->layer().shadowOffset = Size { 0, 0.5 };
        dot->layer().shadowRadius = 1.5;
        dot->setBackgroundColor(i == m_current ? currentPageIndicatorTintColor : pageIndicatorTintColor);
        addSubview(dot);
    }
    setNeedsLayout();
}

void PageControl::layoutSubviews()
{
    View::layoutSubviews();
    const auto dots = static_cast<long>(subviews().size());
    // Three dots take 16 * 2 + 7 = 39 points, so in a 100-point view the first stands at 30.5.
    const double width = dots > 0 ? kPitch * static_cast<double>(dots - 1) + kDot : 0;
    double x = (bounds().width() - width) / 2;
    for (const auto& dot : subviews()) {
        dot->setFrame({ x, (bounds().height() - kDot) / 2, kDot, kDot });
        x += kPitch;
    }
}

void PageControl::describe(ViewDescription& d) const
{
    d.flag("page=" + std::to_string(m_current + 1) + "/" + std::to_string(m_pages));
    View::describe(d);
}

}
