#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

// Shows an image: a named one, one from data, or one loaded from a web address through the
// image cache with a placeholder until it arrives.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {});
    static std::shared_ptr<ImageView> create(ImagePtr image);
    explicit ImageView(Rect frame = {});

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image) { m_highlightedImage = std::move(image); }

    // The placeholder shows at once; the picture replaces it when it arrives, unless another
    // image or address was set meanwhile. The completion runs on the main loop with the loaded
    // image (null on failure).
    void setImageWithURL(const std::string& url, ImagePtr placeholder = nullptr,
        std::function<void(ImagePtr image, bool ok)> completion = {});
    const std::string& imageURL() const { return m_url; }

    // Frame animations (a GIF-like sequence): recorded, restarted by startAnimating.
    std::vector<ImagePtr> animationImages;
    double animationDuration = 0;
    void startAnimating()
    {
        m_animating = !animationImages.empty();
        ++m_animationStarts;
    }
    void stopAnimating() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    int animationStartCount() const { return m_animationStarts; }

    // How the picture is drawn in the view's bounds, always cut at them: as the content mode says
    // (aspect fill covers the bounds, centred; aspect fit shows all of it, centred), except that a
    // photo (a picture from data: downloaded, taken, picked) never loses its shape: left at
    // ScaleToFill it fills the bounds as aspect fill does. Colours and the app's named pictures
    // stretch as asked.
    ContentMode shownContentMode() const;

    Size intrinsicContentSize() const override;
    void describe(ViewDescription& d) const override;

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    std::string m_url;
    uint64_t m_loadGeneration = 0;
    bool m_animating = false;
    int m_animationStarts = 0;
};

}
