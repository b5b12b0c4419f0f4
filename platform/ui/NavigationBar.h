#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <optional>

namespace ui {

struct NavigationBarAppearance {
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    bool operator==(const NavigationBarAppearance&) const = default;
};

// A navigation bar showing one screen's item: the back item (or the left items), the title and
// the right items. Items become buttons (or their custom views) that run the items' actions.
// Generated views carry identifiers: "backBarItem", "leftBarItem", "rightBarItem" and
// "navigationTitle" (a custom view keeps its own identifier).
class NavigationBar : public View {
public:
    static constexpr double Height = 44;

    static std::shared_ptr<NavigationBar> create(Rect frame = {});
    explicit NavigationBar(Rect frame = {});
    ~NavigationBar() override;

    // Shows `item`, with `backItem` when the screen is not the root of its stack.
    void setItem(NavigationItem* item, std::shared_ptr<BarButtonItem> backItem);
    NavigationItem* item() const { return m_item; }
    const std::shared_ptr<BarButtonItem>& backItem() const { return m_backItem; }

    std::optional<Color> barTintColor;
    bool translucent = true;
    ImagePtr shadowImage;
    // A picture of one colour (the clear colour for a transparent bar) fills the bar with that
    // colour; none gives the bar back its own white.
    void setBackgroundImage(ImagePtr image);
    const ImagePtr& backgroundImage() const { return m_backgroundImage; }
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    NavigationBarAppearance standardAppearance;
    NavigationBarAppearance scrollEdgeAppearance;

    // The views made for the items (after layout).
    Label* titleLabel() const { return m_titleLabel.get(); }
    View* backView() const { return m_backView.get(); }

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;

private:
    void rebuild();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item, const std::string& identifier);

    NavigationItem* m_item = nullptr;
    std::shared_ptr<BarButtonItem> m_backItem;
    ImagePtr m_backgroundImage;
    bool m_dirty = true;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_backView;
    std::shared_ptr<View> m_titleView;
    std::vector<std::shared_ptr<View>> m_leftViews;
    std::vector<std::shared_ptr<View>> m_rightViews;
};

}
