/*
 * Keeps the load-more footer just below the content and starts a refresh from a drag or a tap,
 * both only in the Idle state. Its room at the bottom is an addition to the scroll view's inset
 * that follows the footer's visibility, with m_insetAdded remembering whether it is in place.
 */
#include "platform/sdk/refresh/RefreshFooter.h"

namespace refresh {

std::shared_ptr<RefreshFooter> RefreshFooter::create(std::function<void()> refreshingBlock)
{
    auto f = std::make_shared<RefreshFooter>();
    f->refreshingBlock = std::move(refreshingBlock);
    return f;
}

RefreshFooter::RefreshFooter()
    : RefreshComponent(Height)
{
    setIdentifier("refreshFooter");
    setTitle("点击或上拉加载更多", State::Idle);
    setTitle("正在加载更多的数据...", State::Refreshing);
    setTitle("已经全部加载完毕", State::NoMoreData);
}

void RefreshFooter::attach(ui::ScrollView& scrollView, std::shared_ptr<RefreshFooter> footer)
{
    if (auto* old = of(scrollView)) {
        // Hiding comes first because it gives the inset back; once removal has detached the
        // footer, updateInset() has no scroll view to work on.
        old->setFooterHidden(true);
        old->removeFromSuperview();
    }
    if (!footer)
        return;
    // Must precede place() and updateInset(), which do nothing without a scroll view.
    footer->RefreshComponent::attach(scrollView);
    scrollView.addSubview(footer);
    footer->place();
    footer->updateInset();
}

RefreshFooter* RefreshFooter::of(ui::ScrollView& scrollView)
{
    for (const auto& s : scrollView.subviews())
        if (auto* f = dynamic_cast<RefreshFooter*>(s.get()))
            return f;
    return nullptr;
}

void RefreshFooter::place()
{
    if (auto* sv = scrollView())
        setFrame(ui::Rect(0, sv->contentSize().height, sv->bounds().width(), Height));
}

void RefreshFooter::updateInset()
{
    auto* sv = scrollView();
    if (!sv)
        return;
    bool want = !isHidden();
    // Makes repeated calls harmless: hiding twice takes the 44 off once.
    if (want == m_insetAdded)
        return;
    m_insetAdded = want;
    auto in = sv->contentInset();
    // Changes the current inset by a difference instead of restoring a saved one, so changes made
    // by others in the meantime survive.
    in.bottom += want ? Height : -Height;
    sv->setContentInset(in);
}

void RefreshFooter::setFooterHidden(bool hidden)
{
    setHidden(hidden);
    updateInset();
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(State::NoMoreData); }

void RefreshFooter::resetNoMoreData()
{
    // A refresh under way is left alone; only NoMoreData goes back to Idle.
    if (state() == State::NoMoreData)
        setState(State::Idle);
}

void RefreshFooter::layoutSubviews()
{
    place();
    m_stateLabel->setFrame(ui::Rect(0, 12, bounds().width(), 20));
}

void RefreshFooter::touchesEnded(const ui::Touch&)
{
    if (state() == State::Idle && !isHidden())
        beginRefreshing();
}

void RefreshFooter::scrollViewEvent(ui::ScrollView::Event event)
{
    auto* sv = scrollView();
    if (!sv)
        return;
    // Handled before the checks below, so the footer follows the content even while hidden or
    // refreshing.
    if (event == ui::ScrollView::Event::ContentSizeChanged) {
        place();
        return;
    }
    // Scrolling from code starts no load, and neither does an empty list, where the footer would
    // be in view from the start.
    if (isHidden() || state() != State::Idle || !sv->isDragging() || sv->contentSize().height <= 0)
        return;
    // Wholly in view: the visible bottom reaches the footer's bottom edge.
    double visibleBottom = sv->contentOffset().y + sv->bounds().height() - (sv->adjustedContentInset().bottom - Height);
    // With content 1000 high, bounds of 600 and an adjusted bottom inset of 44, offset 444 gives
    // 1044 and starts the load; 443 does not.
    if (visibleBottom >= sv->contentSize().height + Height)
        beginRefreshing();
}

}
