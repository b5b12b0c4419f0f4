/*
 * Holds the picture a view shows and lets a loaded one in only while it is still wanted. Each
 * setImage raises m_loadGeneration; setImageWithURL calls it to show the placeholder, notes the
 * number, and its callback compares it on arrival. The view is held weakly, so a load does not
 * keep it alive.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/ImageCache.h"

namespace ui {

std::shared_ptr<ImageView> ImageView::create(Rect frame) { return std::make_shared<ImageView>(frame); }

std::shared_ptr<ImageView> ImageView::create(ImagePtr image)
{
    auto view = std::make_shared<ImageView>(Rect(0, 0, image ? image->size().width : 0, image ? image->size().height : 0));
    view->setImage(std::move(image));
    return view;
}

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(ImagePtr image)
{
    m_image = std::move(image);
    m_url.clear();
    ++m_loadGeneration;
    if (superview())
        superview()->setNeedsLayout();
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, std::function<void(ImagePtr, bool)> completion)
{
    setImage(std::move(placeholder));
    // Has to follow setImage, which clears the address and raises the generation read next.
    m_url = url;
    uint64_t generation = m_loadGeneration;
    std::weak_ptr<View> weak = weak_from_this();
    ImageCache::shared().loadImage(url, [weak, generation, completion](ImagePtr image, bool ok) {
        auto self = std::static_pointer_cast<ImageView>(weak.lock());
        // A load begun at generation 3 is dropped if a later call made it 4. On failure `image` is
        // null and the placeholder stays.
        if (self && self->m_loadGeneration == generation && image) {
            std::string url = self->m_url;
            self->m_image = image;
            self->m_url = url;
            if (self->superview())
                self->superview()->setNeedsLayout();
        }
        // Runs even when the view is gone or shows something else.
        if (completion)
            completion(image, ok);
    });
}

ContentMode ImageView::shownContentMode() const
{
    const ContentMode mode = contentMode();
    if (mode == ContentMode::ScaleToFill && m_image && m_image->kind() == Image::Kind::Data)
        return ContentMode::ScaleAspectFill;
    return mode;
}

Size ImageView::intrinsicContentSize() const
{
    return m_image ? m_image->size() : Size { -1, -1 };
}

void ImageView::describe(ViewDescription& d) const
{
    if (m_image)
        d.attribute("image", m_image->describe());
    if (!m_url.empty())
        d.attribute("url", m_url);
    View::describe(d);
}

}
