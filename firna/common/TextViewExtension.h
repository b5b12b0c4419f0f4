#pragma once

// The text-view category Extension: a placeholder, a maximum length with safe truncation and a
// counter of typed against maximum length. The values live on the text view; the text view
// observes its own text changes from the first of these setters on, and stops when it goes.
//
//   setPlaceholderStr(*textView, "添加正文");
//   setMaximumLimit(*textView, 200);
//   setCharacterLengthPrompt(*textView, true);   // draws "0/200" at the visible bottom

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <functional>
#include <string>

namespace ui {
class Canvas;
class TextView;
struct Rect;
}

// Drawn while the text view is empty.
void setPlaceholderStr(ui::TextView& textView, std::string placeholder);
std::string placeholderStr(const ui::TextView& textView);
// Light grey when unset; shows at the next redraw.
void setPlaceholderColor(ui::TextView& textView, const ui::Color& color);
ui::Color placeholderColor(const ui::TextView& textView);
// Maximum length in UTF-16 units; 0 means no limit.
void setMaximumLimit(ui::TextView& textView, long limit);
long maximumLimit(const ui::TextView& textView);
// With a positive limit, draws the counter "%lu/%ld".
void setCharacterLengthPrompt(ui::TextView& textView, bool prompt);
bool characterLengthPrompt(const ui::TextView& textView);
// Called with the text after a change that leaves a different text.
void textDidChange(ui::TextView& textView, std::function<void(const std::string&)> textHandle);
// Applies the font to the text view and redraws, so the placeholder and the counter use it.
void setFont(ui::TextView& textView, const ui::Font& font);

// Starts observing text changes (once per text view).
void addTextChangeNoti(ui::TextView& textView);
// On every observed change: cuts a text longer than the limit to the limit (one unit fewer when
// the cut would split a surrogate pair), unless composition is under way; reports a changed text
// to the handler; redraws.
void characterTruncation(ui::TextView& textView);
// With the counter on: a bottom content inset of 25 and the same strip of the visible area kept
// free of text (the text scrolls above it); otherwise neither.
void keepCounterRoom(ui::TextView& textView);
// Draws the counter (keeping its room first) and the placeholder.
void drawRect(ui::TextView& textView, ui::Canvas& canvas, const ui::Rect& rect);
