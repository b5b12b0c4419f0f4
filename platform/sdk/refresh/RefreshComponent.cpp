/*
 * Holds the state machine and scroll view link that the header and footer build on. A subclass
 * attaches to a scroll view, receives its events through scrollViewEvent() and moves the state
 * with setState(), which also updates the label. Starting a refresh posts the refreshing block to
 * the main loop; the state stays Refreshing until endRefreshing() or another state change.
 */
#include "platform/sdk/refresh/RefreshComponent.h"

#include "platform/core/RunLoop.h"

namespace refresh {

RefreshComponent::RefreshComponent(double height)
    : View(ui::Rect(0, 0, 0, height))
    , m_stateLabel(ui::Label::create())
    , m_height(height)
{
    m_stateLabel->setFont(ui::Font::system(14, ui::FontWeight::Bold));
    m_stateLabel->setTextColor(ui::Color::white(0.35));
    m_stateLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_stateLabel);
}

RefreshComponent::~RefreshComponent()
{
    // While the scroll view goes away it clears its children's superview first: then there is
    // nothing to detach from.
    if (superview() == m_scrollView)
        detach();
}

void RefreshComponent::didMoveToSuperview()
{
    // attach() runs before the component is added as a subview, so arriving in that scroll view
    // keeps the link, while moving elsewhere or being removed cuts it.
    if (m_scrollView && superview() != m_scrollView)
        detach();
}

void RefreshComponent::attach(ui::ScrollView& scrollView)
{
    detach();
    m_scrollView = &scrollView;
    // Weak, so the observer does not keep the component alive. It needs an owning shared_ptr, so
    // attach() cannot work from a constructor.
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_observer = scrollView.addObserver([weak](ui::ScrollView&, ui::ScrollView::Event event) {
        if (auto self = std::static_pointer_cast<RefreshComponent>(weak.lock()))
            self->scrollViewEvent(event);
    });
}

void RefreshComponent::detach()
{
    if (m_scrollView && m_observer)
        m_scrollView->removeObserver(m_observer);
    m_scrollView = nullptr;
    m_observer = 0;
}

void RefreshComponent::setTitle(const std::string& title, State state)
{
    m_titles[state] = title;
    // Retitling the current state shows at once; this is how the Idle title set in a subclass
    // constructor reaches the label.
    if (state == m_state)
        m_stateLabel->setText(title);
}

std::string RefreshComponent::titleForState(State state) const
{
    auto it = m_titles.find(state);
    return it == m_titles.end() ? std::string() : it->second;
}

void RefreshComponent::setState(State state)
{
    if (state == m_state)
        return;
    State old = m_state;
    m_state = state;
    m_stateLabel->setText(titleForState(state));
    // Called after the change, so an override sees the new state in state() and the old one as its
    // argument.
    stateChanged(old);
}

void RefreshComponent::beginRefreshing()
{
    if (isRefreshing())
        return;
    setState(State::Refreshing);
    std::weak_ptr<ui::View> weak = weak_from_this();
    core::RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<RefreshComponent>(weak.lock());
        // Checked again when the task runs: if endRefreshing() came first, the block is skipped.
        if (self && self->state() == State::Refreshing && self->refreshingBlock) {
            // A copy, so the running closure survives if it replaces refreshingBlock.
            auto block = self->refreshingBlock;
            block();
        }
    });
}

void RefreshComponent::endRefreshing() { setState(State::Idle); }

void RefreshComponent::describe(ui::ViewDescription& d) const
{
    d.text(m_stateLabel->text());
    if (isRefreshing())
        d.flag("refreshing");
    View::describe(d);
}

}
