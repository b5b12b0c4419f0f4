#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <map>
#include <optional>

namespace ui {

enum class ButtonType { Custom,
    System };

// A button with a title, an image and a background image per state (normal, highlighted,
// disabled, selected; a state without its own value shows the normal one).
//
// Layout: the content rectangle is the bounds inset by contentEdgeInsets. Image and title sit
// side by side (image first), as a group aligned by contentHorizontalAlignment and each centred
// vertically; the title is cut to the room left. Then each is moved by half the difference of
// its own edge insets (left − right, top − bottom), so insets of (0, s/2, 0, −s/2) move the title
// s/2 to the right. Subclasses override imageRectForContentRect / titleRectForContentRect, and
// an extension can install a rect hook that applies to every button.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, Rect frame = {});
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state = ControlState::Normal);
    std::string titleForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(this->state()); }
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(const Color& color, unsigned state = ControlState::Normal);
    Color titleColorForState(unsigned state) const;
    Color currentTitleColor() const { return titleColorForState(state()); }
    void setImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr imageForState(unsigned state) const;
    ImagePtr currentImage() const { return imageForState(state()); }
    void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr backgroundImageForState(unsigned state) const;
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Pictures from web addresses through the image cache (placeholder until they arrive).
    void setImageWithURL(const std::string& url, unsigned state, ImagePtr placeholder = nullptr);
    void setBackgroundImageWithURL(const std::string& url, unsigned state, ImagePtr placeholder = nullptr);
    std::string imageURLForState(unsigned state) const;
    std::string backgroundImageURLForState(unsigned state) const;

    // The label and image view that show the current title and image.
    Label& titleLabel() { return *m_titleLabel; }
    const Label& titleLabel() const { return *m_titleLabel; }
    ImageView& imageView() { return *m_imageView; }
    const ImageView& imageView() const { return *m_imageView; }

    EdgeInsets contentEdgeInsets;
    EdgeInsets titleEdgeInsets;
    EdgeInsets imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;
    // Whether the button is disabled and shows its normal look for it: no title, title colour,
    // picture or background picture of its own for the disabled state. Such a button's picture
    // and title are drawn dimmed.
    bool dimsWhenDisabled() const;

    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    // The platform's own placement (what the overridable rects start from).
    Rect platformImageRect(const Rect& contentRect) const;
    Rect platformTitleRect(const Rect& contentRect) const;
    // The title's natural size in its label's font.
    Size titleNaturalSize() const;

    // Hooks of an extension that changes the layout or the touch area of every button:
    // called with the button, the content rectangle and the platform's answer.
    using RectHook = std::function<Rect(const Button&, const Rect& contentRect, const Rect& platformRect)>;
    using PointInsideHook = std::function<bool(const Button&, Point point, bool platformAnswer)>;
    static void setImageRectHook(RectHook hook);
    static void setTitleRectHook(RectHook hook);
    static void setPointInsideHook(PointInsideHook hook);

    bool pointInside(Point point) const override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;
    // The texts of labels placed inside the button (not its own title label), in order.
    std::vector<std::string> placedTexts() const;
    bool dumpsSubviews() const override { return false; }

protected:
    void stateChanged() override;

private:
    void refreshContent();
    template <typename T>
    static const T* lookup(const std::map<unsigned, T>& table, unsigned state);

    ButtonType m_type;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, AttributedString> m_attributedTitles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgroundImages;
    std::map<unsigned, std::string> m_imageURLs;
    std::map<unsigned, std::string> m_backgroundURLs;
};

}
