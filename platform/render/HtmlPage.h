#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

// How a page's text is cut into the words the engine lays out (its lines break only between
// them): at each space (passed on by itself), and on either side of an ideograph or CJK mark,
// except before closing punctuation and after an opening mark, as labels break their lines.
void splitPageText(std::string_view text, const std::function<void(const std::string&)>& onWord,
    const std::function<void(const std::string&)>& onSpace);

// Makes web views lay out and draw their pages (web::PageLayout's factory).
void installHtmlPages();

// The page as it will be parsed: cut to the bounds above, as valid UTF-8.
std::string boundedHtml(const std::string& html);

}
