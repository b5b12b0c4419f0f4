#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

class View;
class Window;

// Why a person does not see a view; None: it is seen.
enum class Unseen { None,
    Hidden, // it or a superview is hidden (or scaled to nothing)
    Transparent, // it or a superview is fully transparent
    ZeroSize, // it or a superview has no area
    Clipped, // a clipping superview or the window's edge leaves nothing of it
    Covered }; // an opaque view drawn above it (or a full-screen presented screen) hides all of it

struct Sighting {
    Unseen why = Unseen::None;
    // The view that makes it so: the hidden, transparent or empty view (itself or a superview),
    // the clipping superview (null: the window's edge), the view above that covers it.
    const View* by = nullptr;
    explicit operator bool() const { return why == Unseen::None; }
};

// The one rule of what a person sees on a window, which every lookup of the driver, the runner's
// checks and the screen dump use: a view is seen only when it and all its superviews are shown
// (not hidden), not fully transparent and of non-zero size, some of it is left by every clipping
// superview and the window's edge, and no opaque view drawn above it (nor a full-screen
// presented screen) hides all of that part. An opaque view is one with an opaque background
// colour, fully opaque itself and through its superviews, without a mask; a rounded one covers
// what lies inside its corners.
//
// A Sight is taken of the window as it is laid out now (it lays the window out first); it holds
// plain pointers, so it lives only as long as the views stay as they are (one lookup).
class Sight {
public:
    explicit Sight(Window& window);
    Sight(const Sight&) = delete;
    Sight& operator=(const Sight&) = delete;

    Sighting of(const View& view) const;
    bool sees(const View& view) const { return static_cast<bool>(of(view)); }
    // The part of the view a person can see, in window coordinates (empty when unseen).
    Rect visiblePart(const View& view) const;
    // How the dump and the driver's messages tell why: "zero size", "inside View#box, which has
    // zero size", "clipped by ScrollView#list", "outside the window", "covered by View#mask" ...
    static std::string reason(const View& view, const Sighting& sighting);

private:
    struct Entry {
        const View* view;
        size_t subtreeEnd; // one past the last entry of its subtree
        Rect rect; // in window coordinates
        Rect visible; // the part left by the clipping superviews and the window's edge
        Unseen why; // hidden, transparent, zero size or clipped (covered is found on demand)
        const View* by;
        bool covers; // opaque: hides what lies beneath its visible part
        Rect coverRect;
    };
    void walk(const View& view, const Rect& clip, const View* clipper, double alpha, Unseen inherited, const View* inheritedBy);
    Sighting coverOf(size_t index) const;

    Window& m_window;
    std::vector<Entry> m_entries; // in drawing order
    std::unordered_map<const View*, size_t> m_index;
    std::vector<size_t> m_covers; // entries that cover, in drawing order
    size_t m_presentedFrom = 0; // the window's subviews before it lie beneath a full-screen presented screen
    const View* m_presented = nullptr;
};

}
