/*
 * Keeps the placeholder, limit, counter flag, handler and last reported text as values on the text
 * view itself, each under its own key. The setters that store a value then call addTextChangeNoti,
 * which hooks up the change notification and the draw handler once per view. A text change runs
 * characterTruncation, which asks for a redraw, and the redraw runs drawRect, which reads the same
 * stored values.
 */
#include "firna/common/TextViewExtension.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const char* const kPlaceholder = "Extension.placeholderStr";
const char* const kPlaceholderColor = "Extension.placeholderColor";
const char* const kLimit = "Extension.maximumLimit";
const char* const kPrompt = "Extension.characterLengthPrompt";
const char* const kHandle = "Extension.textHandle";
const char* const kLastText = "Extension.lastText";
const char* const kObserver = "Extension.observer";

using TextHandle = std::function<void(const std::string&)>;

// The counter's line is kept out of the text: the bottom inset lets the end of the text scroll up
// above it, and that strip of the visible area holds no text.
constexpr double kCounterRoom = 25;

// Setter and getter of a key must agree on T: the limit is stored and read as long, the handler as
// TextHandle.
template <typename T>
T valueOr(const ui::TextView& textView, const char* key, T fallback)
{
    const auto* value = textView.associated<T>(key);
    return value ? *value : fallback;
}

}

void keepCounterRoom(ui::TextView& textView)
{
    // The counter needs both a positive limit and the flag. Their setters may come in either
    // order, so each of them calls this function.
    const bool counter = maximumLimit(textView) > 0 && characterLengthPrompt(textView);
    textView.setContentInset(counter ? ui::EdgeInsets { 0, 0, kCounterRoom, 0 } : ui::EdgeInsets {});
    textView.setReservedBottom(counter ? kCounterRoom : 0);
}

void addTextChangeNoti(ui::TextView& textView)
{
    // The stored token doubles as the mark of an observing view. Without this test each setter
    // would add another observer, and one change would be handled several times.
    if (textView.associatedValue(kObserver))
        return;
    // Every text view's change reaches every observing text view; each handles its own text.
    auto token = std::make_shared<core::ObserverToken>(core::NotificationCenter::defaultCenter().addObserver(ui::TextView::TextDidChangeNotification,
        core::whileAlive(&textView, [](ui::TextView& view, const core::Notification&) { characterTruncation(view); })));
    textView.setAssociatedValue(kObserver, token);
    // The cast in the handler holds because the handler is only ever put on a text view here.
    textView.drawHandler = [](ui::View& view, ui::Canvas& canvas, const ui::Rect& rect) {
        drawRect(static_cast<ui::TextView&>(view), canvas, rect);
    };
}

void setPlaceholderStr(ui::TextView& textView, std::string placeholder)
{
    textView.setAssociatedValue(kPlaceholder, std::move(placeholder));
    addTextChangeNoti(textView);
    textView.setNeedsDisplay();
}

std::string placeholderStr(const ui::TextView& textView) { return valueOr<std::string>(textView, kPlaceholder, {}); }

void setPlaceholderColor(ui::TextView& textView, const ui::Color& color)
{
    textView.setAssociatedValue(kPlaceholderColor, color);
    addTextChangeNoti(textView);
}

ui::Color placeholderColor(const ui::TextView& textView)
{
    // drawRect uses this colour for the counter as well as for the placeholder.
    return valueOr<ui::Color>(textView, kPlaceholderColor, ui::Color::white(2.0 / 3.0));
}

void setMaximumLimit(ui::TextView& textView, long limit)
{
    // Text already over a new limit is not cut here: the cut waits for the next observed change.
    textView.setAssociatedValue(kLimit, limit);
    addTextChangeNoti(textView);
    keepCounterRoom(textView);
    textView.setNeedsDisplay();
}

long maximumLimit(const ui::TextView& textView) { return valueOr<long>(textView, kLimit, 0); }

void setCharacterLengthPrompt(ui::TextView& textView, bool prompt)
{
    textView.setAssociatedValue(kPrompt, prompt);
    addTextChangeNoti(textView);
    keepCounterRoom(textView);
    textView.setNeedsDisplay();
}

bool characterLengthPrompt(const ui::TextView& textView) { return valueOr<bool>(textView, kPrompt, false); }

void textDidChange(ui::TextView& textView, std::function<void(const std::string&)> textHandle)
{
    // A later call replaces the handler, and an empty function turns reporting off.
    textView.setAssociatedValue(kHandle, TextHandle(std::move(textHandle)));
    addTextChangeNoti(textView);
}

void setFont(ui::TextView& textView, const ui::Font& font)
{
    textView.setFont(font);
    textView.setNeedsDisplay();
}

void characterTruncation(ui::TextView& textView)
{
    long limit = maximumLimit(textView);
    // Marked text is input still being composed, so it may run past the limit until it is
    // committed. A limit of 0 must skip the cut, or every text would be emptied.
    if (limit > 0 && !textView.hasMarkedText() && core::text::utf16Length(textView.text()) > static_cast<size_t>(limit))
        textView.setText(core::text::cutToUtf16Length(textView.text(), static_cast<size_t>(limit)));

    // Read again after the cut, so the handler gets the text that stays.
    std::string text = textView.text();
    TextHandle handle = valueOr<TextHandle>(textView, kHandle, {});
    // Changes of other text views arrive here too; comparing with the last text keeps them from
    // calling this view's handler. Before the first change the last text counts as empty.
    if (handle && text != valueOr<std::string>(textView, kLastText, {}))
        handle(text);
    textView.setAssociatedValue(kLastText, text);
    textView.setNeedsDisplay();
}

void drawRect(ui::TextView& textView, ui::Canvas& canvas, const ui::Rect& rect)
{
    const ui::Font& font = textView.font();
    ui::Color color = placeholderColor(textView);
    long limit = maximumLimit(textView);
    keepCounterRoom(textView);
    if (limit > 0 && characterLengthPrompt(textView)) {
        // Text under composition can exceed the limit: 203 units with a limit of 200 still show
        // "200/200".
        unsigned long length = std::min<unsigned long>(core::text::utf16Length(textView.text()), static_cast<unsigned long>(limit));
        // Two numbers of up to 19 digits, the slash and the terminator take 40 bytes at most.
        char counter[48];
        std::snprintf(counter, sizeof counter, "%lu/%ld", length, limit);
        // Adding the scroll offset keeps the counter at the visible bottom: height 120 scrolled by
        // 40 gives y = 120 - 20 + 40 = 140.
        ui::Rect where(5, rect.height() - 20 + textView.contentOffset().y, rect.width() - 10, 20);
        canvas.drawText(counter, where, font, color, ui::TextAlignment::Right);
    }
    if (textView.text().empty())
        canvas.drawText(placeholderStr(textView), ui::Rect(5, 8, rect.width() - 10, rect.height() - 16), font, color);
}
