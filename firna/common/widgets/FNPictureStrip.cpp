#include "firna/common/widgets/FNPictureStrip.h"

#include "firna/common/widgets/PhotoListUpload.h"
#include "platform/ui/ImageView.h"

void FNFillPictureStrip(ui::View& strip, const std::string& urls)
{
    // Emptied first in every case, so that a reused cell never shows the pictures of the post
    // it showed before.
    for (auto& child : std::vector(strip.subviews()))
        child->removeFromSuperview();
    const auto pictures = photopicker::splitUrls(urls);
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto image = ui::ImageView::create({ 102 * static_cast<double>(i), 0, 90, 90 });
        image->setIdentifier("picture");
        image->layer().cornerRadius = 11;
        image->setClipsToBounds(true);
        image->setImageWithURL(pictures[i], ui::Image::named("imageCover"));
        strip.addSubview(image);
    }
}
