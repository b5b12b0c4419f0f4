#include "platform/ui/Pin.h"

#include "platform/ui/View.h"

namespace ui {

namespace {
    constexpr const char* Key = "ui.pin";

    void axis(std::optional<double> start, std::optional<double> end, std::optional<double> size, std::optional<double> center,
        double room, double natural, double current, double currentPos, double& pos, double& len)
    {
        len = size ? *size : (start && end ? room - *start - *end : (natural >= 0 ? natural : current));
        if (start)
            pos = *start;
        else if (end)
            pos = room - *end - len;
        else if (center)
            pos = (room - len) / 2 + *center;
        else
            pos = currentPos;
    }
}

void pin(View& view, Pin p)
{
    view.setAssociatedValue(Key, std::move(p));
    if (auto* s = view.superview())
        s->setNeedsLayout();
}

void unpin(View& view) { view.removeAssociatedValue(Key); }

void applyPins(View& superview)
{
    Rect b = superview.bounds();
    for (const auto& child : superview.subviews()) {
        const Pin* p = child->associated<Pin>(Key);
        if (!p)
            continue;
        Size natural = child->intrinsicContentSize();
        Rect f = child->frame();
        double x, w, y, h;
        axis(p->leftEdge, p->rightEdge, p->widthValue, p->centerXOffset, b.width(), natural.width, f.width(), f.x(), x, w);
        std::optional<double> top = p->topEdge;
        if (auto sibling = p->belowView.lock(); sibling && sibling->superview() == &superview)
            top = sibling->frame().maxY() - b.y() + p->belowGap;
        axis(top, p->bottomEdge, p->heightValue, p->centerYOffset, b.height(), natural.height, f.height(), f.y(), y, h);
        child->setFrame(Rect(b.x() + x, b.y() + y, w, h));
    }
}

}
