/*
 * Runs the pull-down cycle. Dragging switches between Idle and Pulling, and letting go in Pulling
 * calls beginRefreshing(), which makes room in the top inset, scrolls the header into view and
 * leaves the block to the base class. Nothing here ends a refresh by itself: the owner has to call
 * endRefreshing(), which takes the room back and stamps the time.
 */
#include "platform/sdk/refresh/RefreshHeader.h"

#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"

#include <cstdio>

namespace refresh {

std::shared_ptr<RefreshHeader> RefreshHeader::create(std::function<void()> refreshingBlock)
{
    auto h = std::make_shared<RefreshHeader>();
    h->refreshingBlock = std::move(refreshingBlock);
    return h;
}

RefreshHeader::RefreshHeader()
    : RefreshComponent(Height)
    , m_timeLabel(ui::Label::create())
{
    setIdentifier("refreshHeader");
    setTitle("下拉可以刷新", State::Idle);
    setTitle("松开立即刷新", State::Pulling);
    setTitle("正在刷新数据中...", State::Refreshing);
    m_timeLabel->setFont(ui::Font::system(14, ui::FontWeight::Bold));
    m_timeLabel->setTextColor(ui::Color::white(0.35));
    m_timeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_timeLabel->setText("最后更新：无记录");
    addSubview(m_timeLabel);
}

void RefreshHeader::attach(ui::ScrollView& scrollView, std::shared_ptr<RefreshHeader> header)
{
    if (auto* old = of(scrollView))
        old->removeFromSuperview();
    if (!header)
        return;
    header->RefreshComponent::attach(scrollView);
    scrollView.addSubview(header);
    header->place();
}

RefreshHeader* RefreshHeader::of(ui::ScrollView& scrollView)
{
    for (const auto& s : scrollView.subviews())
        if (auto* h = dynamic_cast<RefreshHeader*>(s.get()))
            return h;
    return nullptr;
}

void RefreshHeader::place()
{
    // The negative y puts the header directly above the content's origin, out of sight until the
    // content is pulled down or the inset grows.
    if (auto* sv = scrollView())
        setFrame(ui::Rect(0, -Height, sv->bounds().width(), Height));
}

void RefreshHeader::layoutSubviews()
{
    place();
    double w = bounds().width();
    m_stateLabel->setFrame(ui::Rect(0, 6, w, 20));
    m_timeLabel->setFrame(ui::Rect(0, 28, w, 20));
}

void RefreshHeader::beginRefreshing()
{
    if (isRefreshing())
        return;
    auto* sv = scrollView();
    // The flag pairs each growth of the inset with one reduction in endRefreshing().
    if (sv && !m_insetAdded) {
        m_insetAdded = true;
        auto in = sv->contentInset();
        in.top += Height;
        sv->setContentInset(in);
        // The minimum offset is read after the inset has grown, so the scroll goes far enough to
        // show the header.
        sv->setContentOffset(ui::Point { sv->contentOffset().x, sv->minimumOffsetY() });
    }
    RefreshComponent::beginRefreshing();
}

void RefreshHeader::endRefreshing()
{
    // Read before the base call resets the state; ending when no refresh was running must not
    // touch the time line.
    bool was = isRefreshing();
    RefreshComponent::endRefreshing();
    auto* sv = scrollView();
    if (sv && m_insetAdded) {
        m_insetAdded = false;
        // Has to be measured before the inset shrinks. If the minimum goes from -54 to 0, a list
        // resting at -54 is moved to 0, while one the user has scrolled to 200 keeps its place.
        bool atTop = sv->contentOffset().y <= sv->minimumOffsetY();
        auto in = sv->contentInset();
        in.top -= Height;
        sv->setContentInset(in);
        if (atTop)
            sv->setContentOffset(ui::Point { sv->contentOffset().x, sv->minimumOffsetY() });
    }
    if (was) {
        auto c = core::Calendar().components(core::Clock::shared().now());
        char buf[64];
        // Both numbers are padded to two digits, so five past nine reads 09:05.
        std::snprintf(buf, sizeof buf, "最后更新：今天 %02d:%02d", c.hour, c.minute);
        m_timeLabel->setText(buf);
    }
}

void RefreshHeader::scrollViewEvent(ui::ScrollView::Event event)
{
    auto* sv = scrollView();
    // Ignoring events during a refresh keeps a new drag from switching the state back to Pulling
    // or Idle.
    if (!sv || isHidden() || isRefreshing() || state() == State::NoMoreData)
        return;
    // Distance pulled past the resting position: with a minimum of 0, offset -60 gives 60, enough
    // for Pulling, and -30 gives 30, which stays Idle.
    double pulled = sv->minimumOffsetY() - sv->contentOffset().y;
    if (event == ui::ScrollView::Event::DidScroll && sv->isDragging())
        setState(pulled >= Height ? State::Pulling : State::Idle);
    else if (event == ui::ScrollView::Event::DidEndDragging && state() == State::Pulling)
        beginRefreshing();
    else if (event == ui::ScrollView::Event::ContentSizeChanged)
        place();
}

}
