/*
 * Keeps a short string of digits and paints it as a centred row of squares. Key input changes the
 * string, tells the delegate and asks for a redraw; drawRect() then works out the whole picture
 * again from the bounds, the configuration and the string. The configuration is created on first
 * need and shared by input and drawing, so its digit count limits both.
 */
#include "firna/common/widgets/YLPasswordInputView.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>

std::shared_ptr<YLPasswordInputView> YLPasswordInputView::create(ui::Rect frame)
{
    return std::make_shared<YLPasswordInputView>(frame);
}

YLPasswordInputView::YLPasswordInputView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(configure().backgroundColor);
}

YLPasswordInputViewConfigure& YLPasswordInputView::configure()
{
    if (!m_configure)
        m_configure = YLPasswordInputViewConfigure::defaultConfig();
    return *m_configure;
}

void YLPasswordInputView::updateWithConfigure(const std::function<void(YLPasswordInputViewConfigure&)>& block)
{
    if (block)
        block(configure());
    setBackgroundColor(configure().backgroundColor);
    setNeedsDisplay();
}

// The delegate is not told of this change. The forced layout pass reaches layoutSubviews(), which
// requests the redraw.
void YLPasswordInputView::clearText()
{
    m_text.clear();
    setNeedsLayout();
    layoutIfNeeded();
}

bool YLPasswordInputView::insertText(const std::string& text)
{
    const size_t places = configure().passwordNum;
    // Checking for a full input first also keeps the subtraction below from wrapping around. With
    // six places and "1234" entered, pasting "5678" gives "123456", while pasting "5a" is refused
    // whole.
    if (m_text.size() >= places)
        return false;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Several digits at once (a paste) fill the places that are left, never more.
    m_text += text.substr(0, places - m_text.size());
    if (auto* d = delegate())
        d->passwordInputViewDidChange(*this);
    // The length is read again after the change callback, so a delegate that clears the text there
    // gets no completion call.
    if (m_text.size() == places) {
        if (auto* d = delegate())
            d->passwordInputViewCompleteInput(*this);
    }
    setNeedsDisplay();
    return true;
}

bool YLPasswordInputView::deleteBackward()
{
    if (!m_text.empty()) {
        m_text.pop_back();
        if (auto* d = delegate())
            d->passwordInputViewDidChange(*this);
    }
    if (auto* d = delegate())
        d->passwordInputViewDidDeleteBackward(*this);
    setNeedsDisplay();
    return true;
}

bool YLPasswordInputView::isSecureTextEntry() const
{
    // This const method cannot create the configuration, so a missing one counts as the default,
    // which is secure.
    return !(m_configure ? m_configure->threePartyKeyboard : false);
}

bool YLPasswordInputView::becomeFirstResponder()
{
    if (!ui::View::becomeFirstResponder())
        return false;
    // The flag limits the begin callback to once per editing session, and isShow() still reads
    // false during that callback.
    if (!m_isShow) {
        if (auto* d = delegate())
            d->passwordInputViewBeginInput(*this);
    }
    m_isShow = true;
    return true;
}

bool YLPasswordInputView::resignFirstResponder()
{
    if (m_isShow) {
        if (auto* d = delegate())
            d->passwordInputViewEndInput(*this);
    }
    m_isShow = false;
    return ui::View::resignFirstResponder();
}

void YLPasswordInputView::touchesBegan(const ui::Touch&)
{
    if (!isFirstResponder())
        becomeFirstResponder();
}

void YLPasswordInputView::layoutSubviews()
{
    ui::View::layoutSubviews();
    setNeedsDisplay();
}

void YLPasswordInputView::drawRect(ui::Canvas& canvas, const ui::Rect&)
{
    const auto& c = configure();
    const double width = bounds().width();
    const double height = bounds().height();
    const double n = static_cast<double>(c.passwordNum);
    const double r = c.pointRadius;
    const double m = c.spaceMultiple;

    // The side: the configured width, no taller than the view, no smaller than the dot allows
    // unless the view is lower than that.
    double a = std::min(c.squareWidth, height);
    a = std::max(a, 4 * r);
    a = std::min(a, height);
    const double top = (height - a) / 2;

    const double slots = 2 * m + n - 1;
    // With width 375, six squares of 42 and a multiple of 5, there are 15 slots: the gap is (375 -
    // 252) / 15 = 8.2 and each margin 41. One square with a multiple of 0 has no slots, hence the
    // guard.
    const double gap = slots > 0 ? (width - n * a) / slots : 0;
    const double margin = m * gap;

    for (unsigned long i = 0; i < c.passwordNum; ++i) {
        ui::Rect square(margin + static_cast<double>(i) * (a + gap), top, a, a);
        canvas.fillRect(square, c.rectBackgroundColor);
        canvas.strokeRect(square, c.rectColor, 1);
    }

    const double dot = 0.8 * std::min(r, a / 2);
    const double line = c.font.lineHeight();
    // The second bound matters when the digit count is lowered after typing: surplus digits are
    // not drawn outside the row.
    for (size_t k = 1; k <= m_text.size() && k <= c.passwordNum; ++k) {
        const double kk = static_cast<double>(k);
        const double x = margin + kk * a + (kk - 1) * gap - a / 2;
        const double y = top + a / 2;
        if (c.isShow) {
            std::string digit = m_text.substr(k - 1, 1);
            canvas.drawText(digit, ui::Rect(x - line / 4, y - line / 2, ui::TextMetrics::width(digit, c.font), line), c.font, c.textColor);
        } else
            canvas.fillEllipse(ui::Rect(x - dot, y - dot, 2 * dot, 2 * dot), c.pointColor);
    }
}
