#pragma once

#include <cstddef>
#include <string>

namespace render {

// Web pages laid out and drawn with litehtml on cairo and pango, in the app's pinned CJK face.
// Pictures of a page load through the image cache (so the app's address rule holds); nothing
// else is fetched: no scripts run and no style sheets load.
//
// A hostile page is bounded before it is parsed: it is cut at kMostHtmlBytes of HTML, at a
// nesting depth of kMostDepth elements and after kMostElements elements (each cut is logged),
// and bytes that are not UTF-8 become U+FFFD.
inline constexpr size_t kMostHtmlBytes = 2u * 1024 * 1024;
inline constexpr int kMostDepth = 256;
inline constexpr size_t kMostElements = 20000;

// Makes web views lay out and draw their pages (web::PageLayout's factory).
void installHtmlPages();

// The page as it will be parsed: cut to the bounds above, as valid UTF-8.
std::string boundedHtml(const std::string& html);

}
