#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// A tab's item: title, images for the normal and the selected state, a tag and a badge text.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, ImagePtr image, ImagePtr selectedImage)
        : m_title(std::move(title))
        , m_image(std::move(image))
        , m_selectedImage(std::move(selectedImage))
    {
    }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title)
    {
        m_title = std::move(title);
        changed();
    }
    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image)
    {
        m_image = std::move(image);
        changed();
    }
    const ImagePtr& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(ImagePtr image)
    {
        m_selectedImage = std::move(image);
        changed();
    }
    int tag() const { return m_tag; }
    void setTag(int tag)
    {
        m_tag = tag;
        changed();
    }
    const std::optional<std::string>& badgeValue() const { return m_badge; }
    void setBadgeValue(std::optional<std::string> badge)
    {
        m_badge = std::move(badge);
        changed();
    }
    // Moves the title (horizontal, vertical) and insets the image, as the item is laid out.
    Point titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(Point offset)
    {
        m_titleOffset = offset;
        changed();
    }
    EdgeInsets imageInsets() const { return m_imageInsets; }
    void setImageInsets(EdgeInsets insets)
    {
        m_imageInsets = insets;
        changed();
    }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        m_enabled = enabled;
        changed();
    }

    // The bar that shows the item listens; `onChangeOwner` says which.
    std::function<void()> onChange;
    const void* onChangeOwner = nullptr;

private:
    void changed()
    {
        if (onChange)
            onChange();
    }

    std::string m_title;
    ImagePtr m_image;
    ImagePtr m_selectedImage;
    int m_tag = 0;
    std::optional<std::string> m_badge;
    Point m_titleOffset;
    EdgeInsets m_imageInsets;
    bool m_enabled = true;
};

}
