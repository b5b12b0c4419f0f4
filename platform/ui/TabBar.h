#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// One tab's button in the bar: the item's image (selected or not) above its title, and the
// badge text when the item has one. Its identifier is "tab" followed by the index ("tab0").
class TabBarButton : public Control {
public:
    TabBarButton(std::shared_ptr<TabBarItem> item, size_t index);
    const std::shared_ptr<TabBarItem>& item() const { return m_item; }
    size_t index() const { return m_index; }
    void refresh(bool selected, const Color& tint, const Color& unselectedTint);
    Label& titleLabel() { return *m_title; }
    ImageView& imageView() { return *m_image; }
    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;
    bool dumpsSubviews() const override { return false; }

private:
    std::shared_ptr<TabBarItem> m_item;
    size_t m_index;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<Label> m_title;
};

// The bar of a tab bar controller. Views the app adds to the bar (a badge dot) stay above the
// tab buttons.
class TabBar : public View {
public:
    static constexpr double Height = 49;

    static std::shared_ptr<TabBar> create(Rect frame = {});
    explicit TabBar(Rect frame = {});
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    TabBarItem* selectedItem() const { return m_selected < m_items.size() ? m_items[m_selected].get() : nullptr; }
    void setSelectedIndex(size_t index);

    // The selected title colour.
    void setTintColor(const Color& color);
    Color unselectedItemTintColor = Color::rgb255(153, 153, 153);
    std::optional<Color> barTintColor;
    bool translucent = true;
    void setBackgroundImage(ImagePtr image) { m_backgroundImage = std::move(image); }
    const ImagePtr& backgroundImage() const { return m_backgroundImage; }
    ImagePtr shadowImage;

    // Called when the user taps a tab's button.
    std::function<void(size_t index)> onTap;
    TabBarButton* buttonAt(size_t index) const { return index < m_buttons.size() ? m_buttons[index].get() : nullptr; }

    void layoutSubviews() override;

private:
    void rebuild();
    void refresh();

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<TabBarButton>> m_buttons;
    size_t m_selected = 0;
    ImagePtr m_backgroundImage;
    bool m_dirty = true;
};

}
