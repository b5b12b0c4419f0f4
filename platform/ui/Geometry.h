/*
 * Plain value types for layout arithmetic, and the text form that dumps use. Rect is built from
 * Point and Size, and its edge tests go through minX() to maxY(), so they share one reading of
 * negative sizes. rectText() formats each number with pointText().
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

namespace ui {

// Points, like the phone's layout units. Doubles throughout.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h)
        : origin { x, y }
        , size { w, h }
    {
    }
    Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // The min and max edges hold for a negative size too: origin.x 10 with width -4 gives minX 6
    // and maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Half-open: a 10 × 10 rect at the origin contains (0, 0) but not (10, 10), so a point on a
    // shared edge belongs to one neighbour.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& o) const
    {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    // Nothing is clamped: width 10 with left and right insets of 6 gives -2, which isEmpty()
    // reports as empty.
    Rect insetBy(const EdgeInsets& i) const
    {
        return Rect(origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom);
    }
    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
};

// Stable short text of a number for dumps: "12", "12.5", "0.333".
inline std::string pointText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s(buf);
    // The decimal point stops this loop, so "100.000" becomes "100." and keeps its whole zeros.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative value such as -0.0001 prints as "-0.000" and is stripped to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

inline std::string rectText(const Rect& r)
{
    std::string text = "(";
    text.append(pointText(r.x())).append(",").append(pointText(r.y())).append(",").append(pointText(r.width())).append(",").append(pointText(r.height())).append(")");
    return text;
}

}
