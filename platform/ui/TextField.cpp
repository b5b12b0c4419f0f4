/*
 * Runs the editing, focus and layout of a one-line input whose text, selection and marked range
 * live in m_edit. Typing, deletion and composition go through replace, which checks the edit,
 * applies it and calls textChanged to tell listeners. Focus changes put the delegate's questions
 * first, then the change itself, then the event, the delegate call and the notification, in that
 * order. Side views are placed again at each layout, with weak references remembering which ones
 * were put there.
 */
#include "platform/ui/TextField.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace ui {

namespace {
    // One hook serves all fields. Being a local static, it is constructed at first use, so it can
    // be set during static initialization elsewhere.
    TextField::CanPerformActionHook& actionHook()
    {
        static TextField::CanPerformActionHook hook;
        return hook;
    }
}

void TextField::setCanPerformActionHook(CanPerformActionHook hook) { actionHook() = std::move(hook); }

std::shared_ptr<TextField> TextField::create(Rect frame) { return std::make_shared<TextField>(frame); }

TextField::TextField(Rect frame)
    : Control(frame)
{
}

// Bypasses replace and textChanged, so neither the delegate nor any listener hears of it.
void TextField::setText(std::string text)
{
    m_edit.setText(std::move(text));
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    m_attributedPlaceholder.reset();
}

// The plain placeholder follows the attributed one, since sizing and describe read only the plain
// string; passing nullopt clears both.
void TextField::setAttributedPlaceholder(std::optional<AttributedString> placeholder)
{
    m_attributedPlaceholder = std::move(placeholder);
    m_placeholder = m_attributedPlaceholder ? m_attributedPlaceholder->string() : std::string();
}

std::string TextField::markedText() const
{
    if (!m_edit.marked)
        return {};
    return m_edit.substring(*m_edit.marked);
}

void TextField::setSelectedRange(TextRange range)
{
    m_edit.selection = m_edit.clamped(range);
}

void TextField::textChanged()
{
    setNeedsDisplay();
    // A handler may drop the last owner of the field; this reference keeps it alive until the
    // notification is posted.
    auto keep = weak_from_this().lock();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    // The any holds exactly a View*, so an observer must cast to that type and not to TextField*.
    core::NotificationCenter::defaultCenter().post(TextDidChangeNotification, std::any(static_cast<View*>(this)));
}

bool TextField::replace(TextRange range, const std::string& replacement, bool markResult, bool askDelegate)
{
    range = m_edit.clamped(range);
    if (askDelegate && keyboardType == KeyboardType::DecimalPad && replacement.find('.') != std::string::npos) {
        // An amount takes one decimal point.
        const std::string replaced = m_edit.substring(range);
        const auto points = [](const std::string& text) { return std::count(text.begin(), text.end(), '.'); };
        // Counts the points the text would have after the edit. Adding "." to "1.5" gives 1 - 0 +
        // 1 = 2 and is refused; replacing the selected "." with "." gives 1 - 1 + 1 = 1 and
        // passes. The delegate is not asked about a refused edit.
        if (points(m_edit.text()) - points(replaced) + points(replacement) > 1)
            return false;
    }
    if (askDelegate) {
        if (auto* d = m_delegate.get(); d && !d->shouldChangeCharactersInRange(*this, range, replacement))
            return false;
    }
    m_edit.replace(range, replacement, markResult);
    textChanged();
    return true;
}

bool TextField::insertText(const std::string& text)
{
    // Only a lone newline counts as the return key; a longer text containing one is inserted as it
    // is.
    if (text == "\n")
        return pressReturn();
    return replace(m_edit.typingRange(), text, false, true);
}

bool TextField::deleteBackward()
{
    // During a composition, the whole marked text is replaced with nothing rather than losing one
    // character.
    if (m_edit.marked)
        return setMarkedText({});
    auto range = m_edit.backwardRange();
    // The delegate's answer is not used here, as there is no edit to refuse.
    if (!range) {
        // Nothing to delete; the delegate still hears of it, as on the phone.
        if (auto* d = m_delegate.get())
            d->shouldChangeCharactersInRange(*this, TextRange { 0, 0 }, "");
        return false;
    }
    return replace(*range, "", false, true);
}

bool TextField::setMarkedText(const std::string& marked)
{
    return replace(m_edit.typingRange(), marked, true, true);
}

bool TextField::unmarkText(std::optional<std::string> commit)
{
    if (!m_edit.marked)
        return false;
    // Copied because replace changes the marked range held in m_edit.
    TextRange range = *m_edit.marked;
    std::string final = commit ? *commit : markedText();
    if (commit) {
        if (!replace(range, final, false, true)) {
            // The committed text was refused: the composition goes away without text.
            replace(range, "", false, false);
            return false;
        }
        return true;
    }
    // The marked text is already part of the text, so only the mark is dropped, without asking the
    // delegate.
    m_edit.marked.reset();
    textChanged();
    return true;
}

bool TextField::pressReturn()
{
    // Taken before the delegate is asked, because its answer may come after it has released the
    // field.
    auto keep = weak_from_this().lock();
    if (auto* d = m_delegate.get(); d && !d->textFieldShouldReturn(*this))
        return false;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    return true;
}

bool TextField::canPerformAction(EditAction action) const
{
    bool answer = true;
    if (action == EditAction::Copy || action == EditAction::Cut)
        answer = !secureTextEntry && !m_edit.text().empty();
    // The hook has the last word: it receives the platform's answer and may overturn it either
    // way. Without a hook that answer stands.
    return actionHook() ? actionHook()(*this, action, answer) : answer;
}

bool TextField::becomeFirstResponder()
{
    // Already focused counts as success, and the begin events are not sent again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !window())
        return false;
    if (auto* d = m_delegate.get(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    // Nothing is announced until the base class has actually taken the focus.
    if (!Control::becomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    if (auto* d = m_delegate.get())
        d->textFieldDidBeginEditing(*this);
    core::NotificationCenter::defaultCenter().post(DidBeginEditingNotification, std::any(static_cast<View*>(this)));
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto* d = m_delegate.get(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    // A pending composition is committed as it stands, so its editing-changed event arrives before
    // the editing-did-end one.
    if (m_edit.marked)
        unmarkText();
    Control::resignFirstResponder();
    auto keep = weak_from_this().lock();
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    if (auto* d = m_delegate.get())
        d->textFieldDidEndEditing(*this);
    core::NotificationCenter::defaultCenter().post(DidEndEditingNotification, std::any(static_cast<View*>(this)));
    return true;
}

void TextField::placeSideView(const std::shared_ptr<View>& view, TextFieldViewMode mode, std::weak_ptr<View>& placed, bool left)
{
    auto before = placed.lock();
    // Removes the earlier view when it was swapped or its mode became Never, but only if it is
    // still this field's child; it may have moved to another parent since.
    if (before && (before != view || mode == TextFieldViewMode::Never) && before->superview() == this)
        before->removeFromSuperview();
    placed.reset();
    if (!view || mode == TextFieldViewMode::Never)
        return;
    Size size = view->bounds().size;
    // In a field of 200 by 40, a right view of 30 by 20 lands at x 170, y 10. The view's own size
    // is kept.
    double x = left ? 0 : bounds().width() - size.width;
    view->setFrame(Rect(x, (bounds().height() - size.height) / 2, size.width, size.height));
    if (view->superview() != this)
        addSubview(view);
    placed = view;
}

void TextField::layoutSubviews()
{
    Control::layoutSubviews();
    placeSideView(leftView, leftViewMode, m_placedLeft, true);
    placeSideView(rightView, rightViewMode, m_placedRight, false);
}

Size TextField::intrinsicContentSize() const
{
    // An empty field is measured by its placeholder. Side views add nothing to the size.
    const std::string& shown = m_edit.text().empty() ? m_placeholder : m_edit.text();
    return Size { TextMetrics::width(shown, m_font), m_font.lineHeight() };
}

void TextField::touchesEnded(const Touch& touch)
{
    // A tap puts the caret in the field.
    if (isEnabled())
        becomeFirstResponder();
    Control::touchesEnded(touch);
}

void TextField::describe(ViewDescription& d) const
{
    if (secureTextEntry)
        d.text("text", std::string(m_edit.length(), '*'));
    else
        d.text("text", m_edit.text());
    if (m_edit.marked)
        d.text("marked", markedText());
    d.text("placeholder", m_placeholder);
    if (secureTextEntry)
        d.flag("secure");
    if (keyboardType != KeyboardType::Default)
        d.attribute("keyboard", keyboardTypeName(keyboardType));
    if (isFirstResponder())
        d.flag("focused");
    Control::describe(d);
}

}

namespace ui {
std::vector<std::string> TextField::shownTexts() const { return { m_edit.text(), m_placeholder }; }
}
