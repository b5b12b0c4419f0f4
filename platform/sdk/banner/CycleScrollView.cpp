/*
 * Lays pictures out side by side in a paging scroll view and fetches them as their pages come
 * near. New addresses go through rebuild, which recreates the image views with the placeholder and
 * starts again at page 0. From then on the scroll offset is the one source of the current page:
 * the scroll observer derives the index from it, moves the dots and asks for the neighbouring
 * pictures. The picture views, the addresses and the requested flags run in parallel by index.
 */
#include "platform/sdk/banner/CycleScrollView.h"

#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace banner {

std::shared_ptr<CycleScrollView> CycleScrollView::create(ui::Rect frame)
{
    return std::make_shared<CycleScrollView>(frame);
}

CycleScrollView::CycleScrollView(ui::Rect frame)
    : ui::View(frame)
{
    setClipsToBounds(true);
    m_scroll = ui::ScrollView::create(ui::Rect(0, 0, frame.width(), frame.height()));
    m_scroll->setIdentifier("bannerScroll");
    m_scroll->pagingEnabled = true;
    m_scroll->bounces = false;
    m_scroll->showsHorizontalScrollIndicator = false;
    m_scroll->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    // The callback uses m_dots, which is created further down, so nothing may scroll m_scroll
    // before the constructor reaches that point.
    m_scroll->addObserver([this](ui::ScrollView&, ui::ScrollView::Event event) {
        if (event == ui::ScrollView::Event::DidScroll) {
            m_dots->setCurrentPage(currentIndex());
            loadNearPages();
        }
    });
    addSubview(m_scroll);
    m_dots = ui::PageControl::create();
    m_dots->setIdentifier("bannerDots");
    m_dots->setUserInteractionEnabled(false);
    addSubview(m_dots);
}

void CycleScrollView::setImageURLStringsGroup(std::vector<std::string> urls)
{
    m_urls = std::move(urls);
    rebuild();
}

void CycleScrollView::setPageControlStyle(PageControlStyle style)
{
    m_style = style;
    setNeedsLayout();
}

void CycleScrollView::setBannerImageViewContentMode(ui::ContentMode mode)
{
    m_mode = mode;
    for (auto& image : m_images)
        image->setContentMode(mode);
}

long CycleScrollView::currentIndex() const
{
    const double width = m_scroll->bounds().width();
    if (width <= 0 || m_images.empty())
        return 0;
    // Rounds to the nearest page, so the index changes halfway through a swipe: at width 320,
    // offset 500 is 1.56 pages and gives index 2. The clamp keeps an offset beyond the ends on a
    // real picture.
    return std::clamp(static_cast<long>(std::lround(m_scroll->contentOffset().x / width)), 0L, static_cast<long>(m_images.size()) - 1);
}

void CycleScrollView::scrollToIndex(long index)
{
    if (index < 0 || index >= static_cast<long>(m_images.size()))
        return;
    m_scroll->setContentOffset(ui::Point(m_scroll->bounds().width() * static_cast<double>(index), 0));
}

void CycleScrollView::rebuild()
{
    for (auto& image : m_images)
        image->removeFromSuperview();
    m_images.clear();
    for (size_t i = 0; i < m_urls.size(); ++i) {
        auto image = ui::ImageView::create();
        image->setIdentifier("bannerImage");
        image->setContentMode(m_mode);
        image->setClipsToBounds(true);
        image->setUserInteractionEnabled(true);
        image->setImage(placeholderImage); // its picture is fetched when its page comes near
        const long index = static_cast<long>(i);
        image->addGestureRecognizer(ui::TapGestureRecognizer::create([this, index](ui::GestureRecognizer&) {
            if (didSelect)
                didSelect(index);
        }));
        m_scroll->addSubview(image);
        m_images.push_back(image);
    }
    // The flags must match the new views before the offset is reset, because a scroll event from
    // that reset runs loadNearPages.
    m_requested.assign(m_images.size(), false);
    m_dots->setNumberOfPages(static_cast<long>(m_images.size()));
    m_scroll->setContentOffset(ui::Point(0, 0));
    // Called directly so that the first pictures load without depending on a scroll event.
    loadNearPages();
    setNeedsLayout();
    layoutIfNeeded();
}

void CycleScrollView::loadNearPages()
{
    if (m_images.empty())
        return;
    const long current = currentIndex();
    // With five pictures, page 0 asks for 0 and 1, and page 2 asks for 1, 2 and 3. A flag is set
    // once and stays set until rebuild, so a failed fetch is not repeated by scrolling back.
    for (long i = std::max(0L, current - 1); i <= std::min(static_cast<long>(m_images.size()) - 1, current + 1); ++i) {
        const size_t at = static_cast<size_t>(i);
        if (at >= m_requested.size() || m_requested[at])
            continue;
        m_requested[at] = true;
        m_images[at]->setImageWithURL(m_urls[at], placeholderImage);
    }
}

void CycleScrollView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    m_scroll->setFrame(ui::Rect(0, 0, area.width(), area.height()));
    m_scroll->setContentSize(ui::Size(area.width() * static_cast<double>(m_images.size()), area.height()));
    for (size_t i = 0; i < m_images.size(); ++i)
        m_images[i]->setFrame(ui::Rect(area.width() * static_cast<double>(i), 0, area.width(), area.height()));
    // Classic dots centred near the bottom; none with one picture or with the dots off.
    m_dots->setHidden(m_style == PageControlStyle::None || m_images.size() < 2);
    m_dots->setFrame(ui::Rect(0, area.height() - 30, area.width(), 20));
    m_dots->setCurrentPage(currentIndex());
}

}
