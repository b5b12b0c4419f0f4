#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace ui {

enum class TextAlignment { Left,
    Center,
    Right,
    Justified,
    Natural };

// What a view's drawRect draws, recorded: rectangles, ellipses and texts. Views that draw
// themselves (a placeholder and a counter on a text view, squares and dots of a code input)
// leave their marks here, and the screen dump shows the texts.
class Canvas {
public:
    struct Op {
        enum class Kind { FillRect,
            StrokeRect,
            FillEllipse,
            Text,
            StrokeArc };
        Kind kind;
        Rect rect;
        Color color;
        double lineWidth = 0;
        std::string text;
        Font font;
        TextAlignment alignment = TextAlignment::Left;
        // StrokeArc: the circle inscribed in `rect`, from `startAngle` clockwise to `endAngle`
        // (radians, 0 at 3 o'clock, growing clockwise on screen), with round caps.
        double startAngle = 0;
        double endAngle = 0;
    };

    void fillRect(const Rect& rect, const Color& color) { m_ops.push_back(Op { Op::Kind::FillRect, rect, color, 0, {}, {}, {} }); }
    void strokeRect(const Rect& rect, const Color& color, double lineWidth)
    {
        m_ops.push_back(Op { Op::Kind::StrokeRect, rect, color, lineWidth, {}, {}, {} });
    }
    void fillEllipse(const Rect& rect, const Color& color) { m_ops.push_back(Op { Op::Kind::FillEllipse, rect, color, 0, {}, {}, {} }); }
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
        TextAlignment alignment = TextAlignment::Left)
    {
        m_ops.push_back(Op { Op::Kind::Text, rect, color, 0, text, font, alignment });
    }

    void strokeArc(Point center, double radius, double startAngle, double endAngle, const Color& color, double lineWidth)
    {
        Op op { Op::Kind::StrokeArc, Rect { center.x - radius, center.y - radius, radius * 2, radius * 2 }, color, lineWidth, {}, {}, {} };
        op.startAngle = startAngle;
        op.endAngle = endAngle;
        m_ops.push_back(op);
    }

    const std::vector<Op>& ops() const { return m_ops; }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& op : m_ops)
            if (op.kind == Op::Kind::Text)
                out.push_back(op.text);
        return out;
    }
    void clear() { m_ops.clear(); }

private:
    std::vector<Op> m_ops;
};

}
