#pragma once

#include <cstddef>
#include <string>

namespace render {

// Web pages laid out and drawn with litehtml on cairo and pango, in the app's pinned CJK face.
// Pictures of a page load through the image cache (so the app's address rule holds); nothing
// else is fetched: no scripts run and no style sheets load.
//
// A hostile page is bounded before it is parsed: it is cut at kMostHtmlBytes of HTML, at a
// nesting depth of kMostDepth elements, after kMostElements elements, after kMostWords words and
// where a table's grid (rows × columns) or all the tables' grids of the page pass their bounds
// (each cut is logged). Spans are clamped as browsers clamp them, an attribute value longer than
// kMostAttributeBytes (or past kMostTagBytes of one tag's attributes) is dropped, a word longer
// than kMostWordBytes is broken, and bytes that are not UTF-8 become U+FFFD.
inline constexpr size_t kMostHtmlBytes = 2u * 1024 * 1024;
inline constexpr int kMostDepth = 256;
inline constexpr size_t kMostElements = 20000;
inline constexpr size_t kMostWords = 150000;
inline constexpr int kMostColspan = 1000;
inline constexpr int kMostRowspan = 65534;
inline constexpr size_t kMostTableCells = 100000;
inline constexpr size_t kMostPageCells = 200000;
inline constexpr size_t kMostAttributeBytes = 4096;
inline constexpr size_t kMostTagBytes = 16384;
inline constexpr size_t kMostWordBytes = 256;
// What the parser builds of a page within the bounds above is bounded too: the elements it adds
// by itself (html, body, a table's body, formatting elements it opens again) count, tables nest
// at most kMostTableNesting deep, and a page past these is cut where the parser passes them.
inline constexpr size_t kMostBuiltElements = 2 * kMostElements;
inline constexpr int kMostBuiltDepth = kMostDepth + 2; // with html and body
inline constexpr int kMostTableNesting = 10; // tables inside tables

// What is shown in place of a page that cannot be shown.
inline constexpr const char* kTooLargeHtml = "<html><body><p>页面内容过多，无法显示</p></body></html>";

// A page's layout runs off the main loop for at most this many seconds of real time: a page that
// takes longer (the engine grows faster than its size on some markup) shows
// "页面内容过多，无法显示" in its place, and its layout is left to end on a thread of its own.
inline constexpr double kPageLayoutBudget = 5.0;
// Sets the budget (tests; 0 or less: the default); returns the one before.
double setPageLayoutBudget(double seconds);
// Layouts past their budget that have not ended yet. The program does not wait for them: its exit
// ends the process at once while one is still running.
int pageLayoutsLeftRunning();

// Makes web views lay out and draw their pages (web::PageLayout's factory).
void installHtmlPages();

// The page as it will be parsed: cut to the bounds above, as valid UTF-8.
std::string boundedHtml(const std::string& html);

}
