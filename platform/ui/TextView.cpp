/*
 * Lets the user edit text in a scroll view, with a delegate that may refuse edits and focus
 * changes. Typing, deleting and composing all reach replace, which asks the delegate, edits m_edit
 * and calls changed to lay out, scroll and notify. updateContentSize refreshes m_wrapped, whose
 * lines scrollCaretIntoView then counts, so it must run first. Setting the text or font only lays
 * out and redraws, with no delegate call or notification.
 */
#include "platform/ui/TextView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace ui {

std::shared_ptr<TextView> TextView::create(Rect frame) { return std::make_shared<TextView>(frame); }

TextView::TextView(Rect frame)
    : ScrollView(frame)
{
    contentInsetAdjustmentBehavior = ContentInsetAdjustmentBehavior::Never;
    setBackgroundColor(Color::whiteColor());
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    // ScrollView gets the same object, so scrolling and editing callbacks go to one delegate.
    // Setting it through the base alone would leave m_delegate as it was.
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(std::string text)
{
    m_edit.setText(std::move(text));
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    updateContentSize();
    setNeedsDisplay();
}

std::string TextView::markedText() const
{
    if (!m_edit.marked)
        return {};
    return m_edit.substring(*m_edit.marked);
}

void TextView::updateContentSize()
{
    // The insets and 10 more points come off the width, as in sizeThatFits; the two must agree or
    // the fitted height will not match the content. A result of 0 turns wrapping off, leaving one
    // line per paragraph.
    double width = std::max(0.0, bounds().width() - textContainerInset.left - textContainerInset.right - 10);
    // An empty text takes the height of one line.
    const size_t lines = m_edit.text().empty() ? 1 : m_wrapped.update(m_edit.text(), m_font, width).size();
    setContentSize(Size { bounds().width(), double(lines) * m_font.lineHeight() + textContainerInset.top + textContainerInset.bottom });
}

void TextView::setReservedBottom(double points)
{
    points = std::max(0.0, points);
    if (points == m_reservedBottom)
        return;
    m_reservedBottom = points;
    setNeedsDisplay();
}

// The caret stands after the text: the view scrolls so that its line ends inside the visible
// area above the reserved bottom (or starts at its top when the view is lower than a line).
void TextView::scrollCaretIntoView()
{
    const std::string& text = m_edit.text();
    // m_wrapped is not updated for an empty text and may still hold the lines of the previous one,
    // so it is not asked then.
    size_t rows = text.empty() ? 1 : m_wrapped.lines().size();
    if (!text.empty() && text.back() == '\n' && !m_wrapped.lines().empty() && !m_wrapped.lines().back().empty())
        ++rows; // a line break at the end puts the caret on a new line
    const double lineHeight = m_font.lineHeight();
    const double caretBottom = textContainerInset.top + double(rows) * lineHeight;
    const double caretTop = caretBottom - lineHeight;
    const double visible = std::max(0.0, bounds().height() - m_reservedBottom);
    Point offset = contentOffset();
    const double lowest = -contentInset().top;
    if (caretBottom + textContainerInset.bottom > offset.y + visible)
        offset.y = std::min(caretBottom + textContainerInset.bottom - visible, std::max(lowest, maximumOffsetY()));
    // Runs second so that the top of the line wins. With only 10 points visible, the step above
    // gives up to 106, past the caret's top at 88, and this brings it back to 80.
    if (caretTop < offset.y)
        offset.y = std::max(lowest, caretTop - textContainerInset.top);
    if (offset.y != contentOffset().y)
        setContentOffset(offset);
}

void TextView::boundsSizeChanged()
{
    ScrollView::boundsSizeChanged();
    updateContentSize();
}

void TextView::changed()
{
    updateContentSize();
    if (isFirstResponder())
        scrollCaretIntoView();
    setNeedsDisplay();
    // Holds the view until the notification is posted, in case the delegate drops its last owner.
    // The text, size and offset are settled by now, so the delegate can read them.
    auto keep = weak_from_this().lock();
    if (auto* d = m_delegate.get())
        d->textViewDidChange(*this);
    core::NotificationCenter::defaultCenter().post(TextDidChangeNotification, std::any(static_cast<View*>(this)));
}

bool TextView::replace(TextRange range, const std::string& replacement, bool markResult, bool askDelegate)
{
    // Clamped before the delegate sees it, so that it judges the range really replaced. A refusal
    // leaves text, selection and marked text untouched.
    range = m_edit.clamped(range);
    if (askDelegate)
        if (auto* d = m_delegate.get(); d && !d->shouldChangeTextInRange(*this, range, replacement))
            return false;
    m_edit.replace(range, replacement, markResult);
    changed();
    return true;
}

bool TextView::insertText(const std::string& text)
{
    if (!editable)
        return false;
    return replace(m_edit.typingRange(), text, false, true);
}

bool TextView::deleteBackward()
{
    if (!editable)
        return false;
    // During a composition the whole marked text goes, not one character, and the empty result
    // ends the composition.
    if (m_edit.marked)
        return setMarkedText({});
    auto range = m_edit.backwardRange();
    return range && replace(*range, "", false, true);
}

bool TextView::setMarkedText(const std::string& marked)
{
    if (!editable)
        return false;
    // Each call replaces the marked text of the one before: with the caret at 5, "n" marks {5, 1},
    // then "ni" replaces that and marks {5, 2}.
    return replace(m_edit.typingRange(), marked, true, true);
}

bool TextView::unmarkText(std::optional<std::string> commit)
{
    if (!m_edit.marked)
        return false;
    TextRange range = *m_edit.marked;
    if (commit) {
        if (!replace(range, *commit, false, true)) {
            // A refused commit removes the marked text without asking, so no composition stays
            // open. The text has changed even though the result is false.
            replace(range, "", false, false);
            return false;
        }
        return true;
    }
    // Without a commit the marked text stays as ordinary text. The delegate is not asked, but
    // still hears of a change.
    m_edit.marked.reset();
    changed();
    return true;
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !window())
        return false;
    // Asked before focus moves, so a refusal needs no undoing; the begin callback and notification
    // follow only once the base class has accepted.
    if (auto* d = m_delegate.get(); d && !d->textViewShouldBeginEditing(*this))
        return false;
    if (!ScrollView::becomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto* d = m_delegate.get())
        d->textViewDidBeginEditing(*this);
    core::NotificationCenter::defaultCenter().post(DidBeginEditingNotification, std::any(static_cast<View*>(this)));
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto* d = m_delegate.get(); d && !d->textViewShouldEndEditing(*this))
        return false;
    // The composition ends while the view still has focus, so the delegate hears of the change
    // before the end of editing.
    if (m_edit.marked)
        unmarkText();
    ScrollView::resignFirstResponder();
    auto keep = weak_from_this().lock();
    if (auto* d = m_delegate.get())
        d->textViewDidEndEditing(*this);
    core::NotificationCenter::defaultCenter().post(DidEndEditingNotification, std::any(static_cast<View*>(this)));
    return true;
}

Size TextView::sizeThatFits(Size size) const
{
    double width = size.width > 0 ? size.width : bounds().width();
    // A space stands in for an empty text, which would measure no lines and so no height.
    // m_wrapped is left alone because its lines must stay those of the current bounds, not of the
    // proposed width.
    Size s = TextMetrics::measure(m_edit.text().empty() ? " " : m_edit.text(), m_font,
        std::max(0.0, width - textContainerInset.left - textContainerInset.right - 10));
    return Size { width, s.height + textContainerInset.top + textContainerInset.bottom };
}

void TextView::touchesEnded(const Touch&)
{
    becomeFirstResponder();
}

void TextView::describe(ViewDescription& d) const
{
    // During a composition this includes the marked text, which is then also given by itself.
    d.text("text", m_edit.text());
    if (m_edit.marked)
        d.text("marked", markedText());
    if (!editable)
        d.flag("readonly");
    if (isFirstResponder())
        d.flag("focused");
    ScrollView::describe(d);
}

}
