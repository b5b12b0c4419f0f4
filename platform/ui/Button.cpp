/*
 * Keeps a button's titles, colours and pictures in one table per kind, keyed by state bits, and
 * shows the values for the current state through one label and one image view. Setters change a
 * table and then call refreshContent, which also runs on a state change; it looks the values up,
 * hands them to the two views and asks for a layout. The layout pass insets the bounds, places
 * picture and title as one group and lets process-wide hooks replace the result. Pictures from an
 * address arrive later and are taken only if the state still waits for that address.
 */
#include "platform/ui/Button.h"

#include <functional>

#include "platform/ui/ImageCache.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace ui {

namespace {
    Button::RectHook& imageHook()
    {
        static Button::RectHook hook;
        return hook;
    }
    Button::RectHook& titleHook()
    {
        static Button::RectHook hook;
        return hook;
    }
    Button::PointInsideHook& pointHook()
    {
        static Button::PointInsideHook hook;
        return hook;
    }
}

// Hooks are shared by the whole process, and an empty function brings back the platform's answer.
// Installing one touches no button, so frames already laid out stay until the next layout pass.
void Button::setImageRectHook(RectHook hook) { imageHook() = std::move(hook); }
void Button::setTitleRectHook(RectHook hook) { titleHook() = std::move(hook); }
void Button::setPointInsideHook(PointInsideHook hook) { pointHook() = std::move(hook); }

std::shared_ptr<Button> Button::create(ButtonType type, Rect frame) { return std::make_shared<Button>(type, frame); }

Button::Button(ButtonType type, Rect frame)
    : Control(frame)
    , m_type(type)
    , m_titleLabel(Label::create())
    , m_imageView(ImageView::create())
{
    m_titleLabel->setFont(Font::system(type == ButtonType::System ? 15 : 18));
    m_titleColors[ControlState::Normal] = type == ButtonType::System ? Color::rgba(0, 0.478, 1) : Color::whiteColor();
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    refreshContent();
}

// Returns a pointer into the table, valid until that entry is erased, or null if even the normal
// entry is absent. For Selected and Disabled together the keys tried are both bits, Selected,
// Disabled, then 0. A stored entry ends the search even if its value is a null picture.
template <typename T>
const T* Button::lookup(const std::map<unsigned, T>& table, unsigned state)
{
    // Exact state, then selected, then highlighted/disabled alone, then normal.
    for (unsigned s : { state, state & ControlState::Selected, state & ~ControlState::Selected, 0u }) {
        auto it = table.find(s);
        if (it != table.end())
            return &it->second;
    }
    return nullptr;
}

bool Button::dimsWhenDisabled() const
{
    if (isEnabled() || !adjustsImageWhenDisabled)
        return false;
    // An entry counts as soon as its key has the Disabled bit, so one for Selected and Disabled
    // together also turns dimming off, even while the button is not selected.
    auto ownDisabled = [](const auto& table) {
        for (const auto& entry : table)
            if (entry.first & ControlState::Disabled)
                return true;
        return false;
    };
    return !ownDisabled(m_titles) && !ownDisabled(m_attributedTitles) && !ownDisabled(m_titleColors) && !ownDisabled(m_images)
        && !ownDisabled(m_backgroundImages);
}

void Button::setTitle(const std::string& title, unsigned state)
{
    // An empty title for another state removes the entry, so that state falls back again; for
    // Normal the empty string is stored.
    if (title.empty() && state != ControlState::Normal)
        m_titles.erase(state);
    else
        m_titles[state] = title;
    refreshContent();
}

std::string Button::titleForState(unsigned state) const
{
    // Attributed titles are searched first with their whole fallback, so an attributed normal
    // title wins over a plain title set for exactly this state.
    if (auto* a = lookup(m_attributedTitles, state))
        return a->string();
    auto* t = lookup(m_titles, state);
    return t ? *t : std::string();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state)
{
    if (title)
        m_attributedTitles[state] = *title;
    else
        m_attributedTitles.erase(state);
    refreshContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const
{
    auto* a = lookup(m_attributedTitles, state);
    return a ? std::optional<AttributedString>(*a) : std::nullopt;
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    m_titleColors[state] = color;
    refreshContent();
}

Color Button::titleColorForState(unsigned state) const
{
    auto* c = lookup(m_titleColors, state);
    return c ? *c : Color::whiteColor();
}

void Button::setImage(ImagePtr image, unsigned state)
{
    m_images[state] = std::move(image);
    m_imageURLs.erase(state);
    refreshContent();
}

ImagePtr Button::imageForState(unsigned state) const
{
    auto* i = lookup(m_images, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundImage(ImagePtr image, unsigned state)
{
    m_backgroundImages[state] = std::move(image);
    m_backgroundURLs.erase(state);
    refreshContent();
}

ImagePtr Button::backgroundImageForState(unsigned state) const
{
    auto* i = lookup(m_backgroundImages, state);
    return i ? *i : nullptr;
}

void Button::setImageWithURL(const std::string& url, unsigned state, ImagePtr placeholder)
{
    // setImage erases the state's address, so the new one must be recorded after it, and before
    // loadImage, whose callback compares against it.
    setImage(std::move(placeholder), state);
    m_imageURLs[state] = url;
    // The request must not keep the button alive; if the button is gone when the picture comes,
    // the callback does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    ImageCache::shared().loadImage(url, [weak, url, state](ImagePtr image, bool) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        if (!self || !image)
            return;
        // Two requests for one state may finish in either order: after A then B, the table holds B
        // and a late A is dropped. Writing the table directly, not through setImage, keeps the
        // address for imageURLForState.
        auto it = self->m_imageURLs.find(state);
        if (it == self->m_imageURLs.end() || it->second != url)
            return;
        self->m_images[state] = image;
        self->refreshContent();
    });
}

void Button::setBackgroundImageWithURL(const std::string& url, unsigned state, ImagePtr placeholder)
{
    setBackgroundImage(std::move(placeholder), state);
    m_backgroundURLs[state] = url;
    std::weak_ptr<View> weak = weak_from_this();
    ImageCache::shared().loadImage(url, [weak, url, state](ImagePtr image, bool) {
        auto self = std::static_pointer_cast<Button>(weak.lock());
        if (!self || !image)
            return;
        auto it = self->m_backgroundURLs.find(state);
        if (it == self->m_backgroundURLs.end() || it->second != url)
            return;
        self->m_backgroundImages[state] = image;
        self->refreshContent();
    });
}

std::string Button::imageURLForState(unsigned state) const
{
    auto* u = lookup(m_imageURLs, state);
    return u ? *u : std::string();
}

std::string Button::backgroundImageURLForState(unsigned state) const
{
    auto* u = lookup(m_backgroundURLs, state);
    return u ? *u : std::string();
}

void Button::stateChanged()
{
    refreshContent();
}

void Button::refreshContent()
{
    unsigned s = state();
    if (auto a = attributedTitleForState(s))
        m_titleLabel->setAttributedText(*a);
    else
        m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_imageView->setImage(imageForState(s));
    setNeedsLayout();
}

Size Button::titleNaturalSize() const
{
    return m_titleLabel->text().empty() ? Size {} : TextMetrics::measure(m_titleLabel->text(), m_titleLabel->font());
}

Rect Button::contentRectForBounds(const Rect& bounds) const { return bounds.insetBy(contentEdgeInsets); }

namespace {
    struct Placement {
        Rect image;
        Rect title;
    };

    // With a content rect 100 wide, a picture 20 wide and a title 50 wide, the group is 70 wide
    // and, centred, starts at 15, with the title at 35. A one-line title 120 wide is cut to 80.
    // The picture takes its width first, so one that fills the rect leaves the title 0.
    Placement place(const Button& b, const Rect& c)
    {
        Size is = b.imageView().image() ? b.imageView().image()->size() : Size {};
        Size ts = b.titleNaturalSize();
        double iw = std::min(is.width, c.width());
        // A title of several lines wraps at the width beside the image and takes the height of
        // its lines (at most its line limit).
        const Label& title = b.titleLabel();
        if (title.numberOfLines() != 1 && ts.width > c.width() - iw && c.width() - iw > 0)
            ts = title.sizeThatFits(Size { c.width() - iw, 0 });
        double tw = std::max(0.0, std::min(ts.width, c.width() - iw));
        double total = iw + tw;
        double x;
        switch (b.contentHorizontalAlignment) {
        case ContentHorizontalAlignment::Left:
            x = c.x();
            break;
        case ContentHorizontalAlignment::Right:
            x = c.maxX() - total;
            break;
        default:
            x = c.x() + (c.width() - total) / 2;
        }
        auto vertical = [&](double h) {
            switch (b.contentVerticalAlignment) {
            case ContentVerticalAlignment::Top:
                return c.y();
            case ContentVerticalAlignment::Bottom:
                return c.maxY() - h;
            default:
                return c.y() + (c.height() - h) / 2;
            }
        };
        double ih = std::min(is.height, c.height());
        double th = std::min(ts.height, c.height());
        Placement p;
        p.image = Rect(x, vertical(ih), iw, ih);
        p.title = Rect(x + iw, vertical(th), tw, th);
        // Edge insets only move a rect and never resize it: left 10 and right 0 shift it 5 to the
        // right. They come after the width cut, so a shifted title gets no extra room.
        auto shift = [](Rect r, const EdgeInsets& e) { return r.offsetBy((e.left - e.right) / 2, (e.top - e.bottom) / 2); };
        p.image = shift(p.image, b.imageEdgeInsets);
        p.title = shift(p.title, b.titleEdgeInsets);
        return p;
    }
}

Rect Button::platformImageRect(const Rect& contentRect) const { return place(*this, contentRect).image; }

Rect Button::platformTitleRect(const Rect& contentRect) const { return place(*this, contentRect).title; }

// The hook sits inside this virtual method, so a subclass that overrides it without calling the
// base skips the hook. A hook can call platformImageRect without recursion.
Rect Button::imageRectForContentRect(const Rect& contentRect) const
{
    Rect r = platformImageRect(contentRect);
    return imageHook() ? imageHook()(*this, contentRect, r) : r;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const
{
    Rect r = platformTitleRect(contentRect);
    return titleHook() ? titleHook()(*this, contentRect, r) : r;
}

bool Button::pointInside(Point point) const
{
    bool answer = Control::pointInside(point);
    return pointHook() ? pointHook()(*this, point, answer) : answer;
}

// Ignores the offered size and counts the title unwrapped. A 20 by 20 picture, a 50 by 18 title
// and content insets of 5 give 80 by 30; a background picture of 100 by 40 raises that to 100 by
// 40. Title and picture insets only move things, so they don't count.
Size Button::sizeThatFits(Size) const
{
    Size is = m_imageView->image() ? m_imageView->image()->size() : Size {};
    Size ts = titleNaturalSize();
    double w = is.width + ts.width + contentEdgeInsets.left + contentEdgeInsets.right;
    double h = std::max(is.height, ts.height) + contentEdgeInsets.top + contentEdgeInsets.bottom;
    if (auto bg = currentBackgroundImage()) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    // An empty system button still has the platform's minimum height.
    if (m_type == ButtonType::System && h < 30)
        h = 30;
    return Size { w, h };
}

Size Button::intrinsicContentSize() const { return sizeThatFits(Size {}); }

void Button::layoutSubviews()
{
    Rect c = contentRectForBounds(bounds());
    m_imageView->setFrame(imageRectForContentRect(c));
    m_titleLabel->setFrame(titleRectForContentRect(c));
}

void Button::describe(ViewDescription& d) const
{
    d.text(currentTitle());
    // Labels placed in the button (a card that is one big button) are its texts too.
    for (const auto& text : placedTexts())
        d.text(text);
    if (auto i = currentImage())
        d.attribute("image", i->describe());
    if (auto bg = currentBackgroundImage())
        d.attribute("background", bg->describe());
    Control::describe(d);
}

}

namespace ui {
std::vector<std::string> Button::shownTexts() const
{
    std::vector<std::string> texts { currentTitle() };
    for (auto& text : placedTexts())
        texts.push_back(std::move(text));
    return texts;
}

std::vector<std::string> Button::placedTexts() const
{
    std::vector<std::string> texts;
    // Walks the subtree depth first; a hidden or almost transparent view drops its whole subtree.
    // A std::function is needed because the lambda calls itself by name.
    std::function<void(const View&)> visit = [&](const View& view) {
        if (view.isHidden() || view.alpha() < 0.01)
            return;
        if (auto* label = dynamic_cast<const Label*>(&view); label && !label->text().empty())
            texts.push_back(label->text());
        for (const auto& child : view.subviews())
            visit(*child);
    };
    // The button's own label is left out because describe and shownTexts list currentTitle
    // themselves; the title would appear twice.
    for (const auto& child : subviews())
        if (child.get() != m_titleLabel.get() && child.get() != m_imageView.get())
            visit(*child);
    return texts;
}
}
