/*
 * Turns one navigation item into subviews and places them. setItem hooks the item's callbacks,
 * which mark the bar dirty, and the next layoutSubviews call rebuilds the views before it computes
 * any frame, so a change of the item shows only after a layout pass. The item is a raw pointer the
 * bar does not own; its onChangeOwner field names the bar that its callbacks currently serve.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace ui {

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame) { return std::make_shared<NavigationBar>(frame); }

NavigationBar::NavigationBar(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

void NavigationBar::setBackgroundImage(ImagePtr image)
{
    m_backgroundImage = std::move(image);
    // An image whose color() is empty leaves the background as it was; only a null image brings
    // back white.
    if (m_backgroundImage && m_backgroundImage->color())
        setBackgroundColor(*m_backgroundImage->color());
    else if (!m_backgroundImage)
        setBackgroundColor(Color::whiteColor());
}

NavigationBar::~NavigationBar()
{
    // The callbacks capture this bar, so they must not outlive it. If another bar has taken the
    // item over since, they are that bar's and stay.
    if (m_item && m_item->onChangeOwner == this) {
        m_item->onChange = nullptr;
        m_item->onDestroy = nullptr;
        m_item->onChangeOwner = nullptr;
    }
}

void NavigationBar::setItem(NavigationItem* item, std::shared_ptr<BarButtonItem> backItem)
{
    if (m_item && m_item != item && m_item->onChangeOwner == this) {
        m_item->onChange = nullptr;
        m_item->onDestroy = nullptr;
        m_item->onChangeOwner = nullptr;
    }
    m_item = item;
    m_backItem = std::move(backItem);
    if (m_item) {
        m_item->onChangeOwner = this;
        m_item->onChange = [this] {
            m_dirty = true;
            setNeedsLayout();
        };
        // The screen (and its item) can go before its bar: never read a gone item.
        m_item->onDestroy = [this] {
            // No layout is requested here; the next pass finds no item, drops the old views and
            // adds none.
            m_item = nullptr;
            m_dirty = true;
        };
    }
    m_dirty = true;
    setNeedsLayout();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item, const std::string& identifier)
{
    if (item->customView) {
        if (item->customView->identifier().empty())
            item->customView->setIdentifier(identifier);
        // A custom view that already has a size keeps it; only one of zero size is fitted.
        if (item->customView->frame().size == Size {})
            item->customView->sizeToFit();
        return item->customView;
    }
    auto button = Button::create(ButtonType::System);
    button->setIdentifier(identifier);
    button->setTag(item->tag);
    if (!item->title.empty())
        button->setTitle(item->title);
    if (item->image)
        button->setImage(item->image);
    if (item->tintColor)
        button->setTitleColor(*item->tintColor);
    button->setEnabled(item->enabled);
    // The button's action holds the item weakly, so a tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto i = weak.lock())
            i->trigger();
    });
    button->sizeToFit();
    return button;
}

void NavigationBar::rebuild()
{
    m_dirty = false;
    auto drop = [](std::shared_ptr<View>& v) {
        if (v && v->superview())
            v->removeFromSuperview();
        v.reset();
    };
    drop(m_backView);
    drop(m_titleView);
    for (auto& v : m_leftViews)
        drop(v);
    for (auto& v : m_rightViews)
        drop(v);
    m_leftViews.clear();
    m_rightViews.clear();
    if (m_titleLabel)
        m_titleLabel->removeFromSuperview();
    m_titleLabel.reset();
    if (!m_item)
        return;
    // Left items take the place of the back item, whatever hidesBackButton says.
    if (!m_item->leftBarButtonItems().empty()) {
        for (const auto& item : m_item->leftBarButtonItems())
            m_leftViews.push_back(viewForItem(item, "leftBarItem"));
    } else if (m_backItem && !m_item->hidesBackButton()) {
        m_backView = viewForItem(m_backItem, "backBarItem");
    }
    for (const auto& item : m_item->rightBarButtonItems())
        m_rightViews.push_back(viewForItem(item, "rightBarItem"));
    if (m_item->titleView()) {
        m_titleView = m_item->titleView();
    } else {
        m_titleLabel = Label::create();
        m_titleLabel->setIdentifier("navigationTitle");
        m_titleLabel->setText(m_item->title());
        // The bar's own font wins, then the standard appearance's, then the system font. The
        // colour below follows the same order.
        Font font = titleFont ? *titleFont : (standardAppearance.titleFont ? *standardAppearance.titleFont : Font::system(17, FontWeight::Semibold));
        m_titleLabel->setFont(font);
        m_titleLabel->setTextColor(titleColor ? *titleColor : (standardAppearance.titleColor ? *standardAppearance.titleColor : Color::black()));
        m_titleLabel->setTextAlignment(TextAlignment::Center);
    }
    if (m_backView)
        addSubview(m_backView);
    for (auto& v : m_leftViews)
        addSubview(v);
    if (m_titleView)
        addSubview(m_titleView);
    if (m_titleLabel)
        addSubview(m_titleLabel);
    for (auto& v : m_rightViews)
        addSubview(v);
}

void NavigationBar::layoutSubviews()
{
    if (m_dirty)
        rebuild();
    double w = bounds().width();
    double h = bounds().height();
    double x = 8;
    auto placeLeft = [&](View& v) {
        Rect f = v.frame();
        v.setFrame(Rect(x, (h - f.height()) / 2, f.width(), f.height()));
        x += f.width() + 8;
    };
    if (m_backView)
        placeLeft(*m_backView);
    for (auto& v : m_leftViews)
        placeLeft(*v);
    double right = w - 8;
    // The first right item ends up nearest the edge, the next ones to its left.
    for (auto& v : m_rightViews) {
        Rect f = v->frame();
        right -= f.width();
        v->setFrame(Rect(right, (h - f.height()) / 2, f.width(), f.height()));
        right -= 8;
    }
    // The wider side sets the margin on both, so the label is centred in the bar. With w 375, a
    // back view 60 wide and a right item 40 wide, x is 76 and right is 319, so side is max(76, 56)
    // = 76 and the label gets 375 - 152 = 223.
    double side = std::max(x, w - right);
    if (m_titleView) {
        Rect f = m_titleView->frame();
        m_titleView->setFrame(Rect((w - f.width()) / 2, (h - f.height()) / 2, f.width(), f.height()));
    }
    if (m_titleLabel) {
        double tw = std::max(0.0, w - 2 * side);
        double th = m_titleLabel->font().lineHeight();
        m_titleLabel->setFrame(Rect(side, (h - th) / 2, tw, th));
    }
}

void NavigationBar::describe(ViewDescription& d) const
{
    View::describe(d);
}

}
