/*
 * Puts a box over a view, shows and hides it at once or with a fade, and sizes the box to its
 * contents. The static helpers find or create an instance among a view's direct subviews and end
 * in showAnimated or hideAnimated. Those two share m_shown, the pending delayed hide and a
 * generation number, which lets a late fade callback see that it has been overtaken. A hide that
 * runs to its end goes through done, which detaches the view and runs the completion block.
 * Changes of mode or custom view request a layout, and layoutSubviews then stacks the visible
 * pieces.
 */
#include "platform/sdk/hud/ProgressHud.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace hud {

std::shared_ptr<ProgressHud> ProgressHud::showHUDAddedTo(ui::View& view, bool animated)
{
    auto hudView = std::make_shared<ProgressHud>(view.bounds());
    view.addSubview(hudView);
    hudView->showAnimated(animated);
    return hudView;
}

ProgressHud* ProgressHud::HUDForView(ui::View& view)
{
    const auto& subs = view.subviews();
    // Searched from the last subview back, so the uppermost one wins. A HUD that is still fading
    // out has m_shown false and is passed over, so it is not picked for reuse.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* h = dynamic_cast<ProgressHud*>(it->get()); h && h->m_shown)
            return h;
    return nullptr;
}

bool ProgressHud::hideHUDForView(ui::View& view, bool animated)
{
    auto* h = HUDForView(view);
    if (!h)
        return false;
    h->removeFromSuperViewOnHide = true;
    h->hideAnimated(animated);
    return true;
}

size_t ProgressHud::hideAllHUDsForView(ui::View& view, bool animated)
{
    // Collected before hiding, because a hide without animation removes the HUD from the very list
    // being walked. Holding shared pointers also keeps each one alive until its turn.
    std::vector<std::shared_ptr<ProgressHud>> all;
    for (const auto& s : view.subviews())
        if (auto h = std::dynamic_pointer_cast<ProgressHud>(s))
            all.push_back(h);
    for (auto& h : all) {
        h->removeFromSuperViewOnHide = true;
        h->hideAnimated(animated);
    }
    return all.size();
}

std::shared_ptr<ProgressHud> ProgressHud::showText(ui::View& view, const std::string& text, double seconds)
{
    std::shared_ptr<ProgressHud> h;
    if (auto* existing = HUDForView(view)) {
        h = std::static_pointer_cast<ProgressHud>(existing->shared_from_this());
        // Showing again cancels the hide still waiting from an earlier toast, which would
        // otherwise cut the new text short.
        h->showAnimated(true);
    } else {
        h = showHUDAddedTo(view, true);
    }
    h->detailsLabel().setText(text);
    // This mode hides the indicator, and with no custom view set the layout is left with the texts
    // alone.
    h->setMode(Mode::CustomView);
    if (seconds > 0)
        h->hideAnimated(false, seconds);
    return h;
}

ProgressHud::ProgressHud(ui::Rect frame)
    : View(frame)
    , m_bezel(ui::View::create())
    , m_label(ui::Label::create())
    , m_details(ui::Label::create())
    , m_indicator(ui::View::create(ui::Rect(0, 0, 37, 37)))
{
    setIdentifier("hud");
    setBackgroundColor(ui::Color::clear());
    // Dark enough and opaque enough that nothing beneath shows through the text.
    m_bezel->setBackgroundColor(ui::Color::white(0.1, 1));
    m_bezel->layer().cornerRadius = 5;
    m_label->setFont(ui::Font::system(16, ui::FontWeight::Bold));
    m_label->setTextColor(ui::Color::whiteColor());
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_details->setFont(ui::Font::system(12, ui::FontWeight::Bold));
    m_details->setTextColor(ui::Color::whiteColor());
    m_details->setTextAlignment(ui::TextAlignment::Center);
    m_details->setNumberOfLines(0);
    m_indicator->setIdentifier("activityIndicator");
    addSubview(m_bezel);
    m_bezel->addSubview(m_indicator);
    m_bezel->addSubview(m_label);
    m_bezel->addSubview(m_details);
}

void ProgressHud::setMode(Mode mode)
{
    m_mode = mode;
    m_indicator->setHidden(mode != Mode::Indeterminate && mode != Mode::Determinate && mode != Mode::AnnularDeterminate);
    if (m_customView)
        m_customView->setHidden(mode != Mode::CustomView);
    setNeedsLayout();
}

void ProgressHud::setCustomView(std::shared_ptr<ui::View> view)
{
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = std::move(view);
    if (m_customView) {
        m_bezel->addSubview(m_customView);
        m_customView->setHidden(m_mode != Mode::CustomView);
    }
    setNeedsLayout();
}

void ProgressHud::showAnimated(bool animated)
{
    // Makes the end of a fade-out already under way stale: if that hide took generation 2, this
    // show moves to 3 and the old completion no longer calls done.
    ++m_generation;
    if (m_delayedHide) {
        core::RunLoop::main().cancel(m_delayedHide);
        m_delayedHide = 0;
    }
    m_shown = true;
    setHidden(false);
    if (superview())
        superview()->bringSubviewToFront(*this);
    if (animated) {
        setAlpha(0);
        ui::Animation::animate(FadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHud::hideAnimated(bool animated)
{
    if (!m_shown)
        return;
    if (m_delayedHide) {
        core::RunLoop::main().cancel(m_delayedHide);
        m_delayedHide = 0;
    }
    // Cleared before the fade starts, so a second hide during the fade returns early and done runs
    // once.
    m_shown = false;
    uint64_t generation = ++m_generation;
    if (animated) {
        std::weak_ptr<ui::View> weak = weak_from_this();
        ui::Animation::animate(
            FadeDuration, [this] { setAlpha(0); }, [weak, generation](bool) {
            auto self = std::static_pointer_cast<ProgressHud>(weak.lock());
            if (self && self->m_generation == generation)
                self->done(); });
    } else {
        setAlpha(0);
        done();
    }
}

void ProgressHud::hideAnimated(bool animated, double delay)
{
    if (m_delayedHide)
        core::RunLoop::main().cancel(m_delayedHide);
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_hideDue = core::Clock::shared().now() + delay;
    m_delayedHide = core::RunLoop::main().postAfter(delay, [weak, animated] {
        if (auto self = std::static_pointer_cast<ProgressHud>(weak.lock())) {
            // The task is already running, so its id is cleared first; hideAnimated would
            // otherwise try to cancel it.
            self->m_delayedHide = 0;
            self->hideAnimated(animated);
        }
    });
}

void ProgressHud::done()
{
    // Leaving the superview may drop the last other reference, and the members below are still
    // needed after that.
    auto keep = shared_from_this();
    setHidden(true);
    if (removeFromSuperViewOnHide)
        removeFromSuperview();
    if (completionBlock) {
        // Called through a copy, so a block that replaces or clears completionBlock does not
        // destroy the function it is running in.
        auto block = completionBlock;
        block();
    }
}

// Stacks the visible rows from top to bottom, 4 points apart and each centred, then centres the
// box and shifts it by offset. With margin 20, the 37 by 37 indicator and a detail text of 100 by
// 15, the box is 140 wide; the indicator sits at x 51.5, y 20, the text at y 61, and the height is
// 80 - 4 + 20 = 96.
void ProgressHud::layoutSubviews()
{
    if (superview())
        setFrame(superview()->bounds());
    ui::Rect b = bounds();
    double maxWidth = b.width() - 4 * margin;
    double y = margin;
    double width = 0;
    std::vector<std::pair<ui::View*, ui::Size>> rows;
    if (!m_indicator->isHidden())
        rows.push_back({ m_indicator.get(), m_indicator->bounds().size });
    // A negative intrinsic width means the view has no natural size, so its current bounds are
    // used instead.
    if (m_mode == Mode::CustomView && m_customView)
        rows.push_back({ m_customView.get(), m_customView->intrinsicContentSize().width >= 0 ? m_customView->intrinsicContentSize() : m_customView->bounds().size });
    if (!m_label->text().empty())
        rows.push_back({ m_label.get(), ui::TextMetrics::measure(m_label->text(), m_label->font(), maxWidth, 1) });
    if (!m_details->text().empty())
        rows.push_back({ m_details.get(), ui::TextMetrics::measure(m_details->text(), m_details->font(), maxWidth) });
    for (auto& r : rows)
        width = std::max(width, r.second.width);
    width = std::min(width + 2 * margin, b.width());
    for (auto& r : rows) {
        r.first->setFrame(ui::Rect((width - r.second.width) / 2, y, r.second.width, r.second.height));
        y += r.second.height + 4;
    }
    // y has moved one gap past the last row, so those 4 points are taken back before the bottom
    // margin is added.
    double height = rows.empty() ? 2 * margin : y - 4 + margin;
    m_bezel->setFrame(ui::Rect((b.width() - width) / 2 + offset.x, (b.height() - height) / 2 + offset.y, width, height));
}

void ProgressHud::describe(ui::ViewDescription& d) const
{
    d.text(m_label->text());
    d.text("detail", m_details->text());
    if (m_mode == Mode::Indeterminate)
        d.flag("spinning");
}

std::vector<std::string> ProgressHud::shownTexts() const { return { m_label->text(), m_details->text() }; }

}
