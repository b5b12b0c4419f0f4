/*
 * Shows tab items as a row of equally wide buttons and keeps the buttons in step with them.
 * setItems hooks into each item's onChange and rebuilds the buttons; a changed item, tint or
 * selection only refreshes those that exist. A tap does no more than call onTap, so the selection
 * moves when setSelectedIndex is called.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <cmath>

namespace ui {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item, size_t index)
    : m_item(std::move(item))
    , m_index(index)
    , m_image(ImageView::create())
    , m_title(Label::create())
{
    // The title text and image stay unset until refresh copies them from the item.
    setIdentifier("tab" + std::to_string(index));
    m_title->setFont(Font::system(10, FontWeight::Medium));
    m_title->setTextAlignment(TextAlignment::Center);
    addSubview(m_image);
    addSubview(m_title);
}

void TabBarButton::refresh(bool selected, const Color& tint, const Color& unselectedTint)
{
    setSelected(selected);
    setTag(m_item->tag());
    setEnabled(m_item->isEnabled());
    m_title->setText(m_item->title());
    m_title->setTextColor(selected ? tint : unselectedTint);
    m_image->setImage(selected && m_item->selectedImage() ? m_item->selectedImage() : m_item->image());
    setNeedsLayout();
}

void TabBarButton::layoutSubviews()
{
    double w = bounds().width();
    Size is = m_image->image() ? m_image->image()->size() : Size { 0, 0 };
    EdgeInsets in = m_item->imageInsets();
    Point offset = m_item->titlePositionAdjustment();
    // The title sits at the foot of the bar, the picture above it without touching it, as the
    // phone stacks them; the item's adjustments move each from there.
    double th = m_title->font().lineHeight();
    // With a line height of 12 and no adjustment the title starts at 49 - 2 - 12 = 35.
    double titleTop = TabBar::Height - 2 - th + offset.y;
    double ix = (w - is.width) / 2 + (in.left - in.right) / 2;
    // The picture starts at 7 unless it would come within a point of the title: for a title at 35,
    // a height of 24 stays at 7 and a height of 30 moves up to 4. Opposite insets shift it by half
    // their difference and do not resize it.
    double iy = std::min(7.0, titleTop - 1 - is.height) + (in.top - in.bottom) / 2;
    m_image->setFrame(Rect(ix, iy, is.width, is.height));
    m_title->setFrame(Rect(offset.x, titleTop, w, th));
}

void TabBarButton::describe(ViewDescription& d) const
{
    d.text(m_item->title());
    // Makes the same choice as refresh, so that the dump names the picture shown.
    const auto& img = isSelected() && m_item->selectedImage() ? m_item->selectedImage() : m_item->image();
    if (img)
        d.attribute("image", img->describe());
    if (m_item->badgeValue())
        d.quoted("badge", *m_item->badgeValue());
    Control::describe(d);
}

std::shared_ptr<TabBar> TabBar::create(Rect frame) { return std::make_shared<TabBar>(frame); }

TabBar::TabBar(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::white(0.97));
    setTintColor(Color::rgba(0, 0.478, 1));
}

TabBar::~TabBar()
{
    // The hooks hold a plain pointer to this bar and must not outlive it. The owner test spares an
    // item that another bar has taken over since.
    for (auto& i : m_items)
        if (i->onChangeOwner == this) {
            i->onChange = nullptr;
            i->onChangeOwner = nullptr;
        }
}

void TabBar::setTintColor(const Color& color)
{
    View::setTintColor(color);
    // The buttons hold their own title colours, so a new tint has to be passed on. During
    // construction there are none yet.
    refresh();
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // The old items are let go before the new ones are claimed, so an item in both lists ends up
    // hooked again.
    for (auto& i : m_items)
        if (i->onChangeOwner == this) {
            i->onChange = nullptr;
            i->onChangeOwner = nullptr;
        }
    m_items = std::move(items);
    for (auto& i : m_items) {
        i->onChangeOwner = this;
        i->onChange = [this] { refresh(); };
    }
    // An index that still fits is kept and applies to the new items; with index 2, going from
    // three items to two selects the first.
    if (m_selected >= m_items.size())
        m_selected = 0;
    rebuild();
}

void TabBar::setSelectedIndex(size_t index)
{
    // An index past the end is kept as it is: no button is selected and selectedItem returns null.
    m_selected = index;
    refresh();
}

void TabBar::rebuild()
{
    // The bar's subviews own the buttons too, so clearing m_buttons alone would leave them on
    // screen.
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(m_items[i], i);
        // i is captured by value, so each button reports its own position. onTap is looked up at
        // the tap and may be set after the items.
        button->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) {
            if (onTap)
                onTap(i);
        });
        // Buttons go below anything the app added to the bar.
        insertSubview(button, i);
        m_buttons.push_back(button);
    }
    refresh();
    setNeedsLayout();
}

void TabBar::refresh()
{
    Color tint = tintColor() ? *tintColor() : Color::rgba(0, 0.478, 1);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->refresh(i == m_selected, tint, unselectedItemTintColor);
}

void TabBar::layoutSubviews()
{
    // Also keeps the division below from dividing by zero.
    if (m_buttons.empty())
        return;
    // Five buttons on a width of 375 get 75 each. Their height is the constant, so a taller bar
    // leaves the extra space below them.
    double w = bounds().width() / static_cast<double>(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, Height));
}

}

namespace ui {
// Read from the item, so it does not depend on an earlier refresh.
std::vector<std::string> TabBarButton::shownTexts() const { return { m_item->title() }; }
}
