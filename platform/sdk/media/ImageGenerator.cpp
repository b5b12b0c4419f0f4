/*
 * Gets a still from a movie in two tries. copyImage() first asks the movie decoder for the frame
 * at the wanted time; if opening, seeking or decoding fails, it scans the media data for an
 * embedded JPEG or PNG, whatever the time asked. Both ways end with the optional turn and then the
 * scaling. The asynchronous call runs the same method on a background thread and adds the cancel
 * checks.
 */
#include "platform/sdk/media/ImageGenerator.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/media/Video.h"
#include "platform/ui/ImageCodec.h"

#include <climits>
#include <cstring>

namespace media {

std::shared_ptr<ImageGenerator> ImageGenerator::create(std::shared_ptr<Asset> asset)
{
    std::shared_ptr<ImageGenerator> generator(new ImageGenerator());
    generator->m_asset = std::move(asset);
    return generator;
}

std::shared_ptr<Image> ImageGenerator::copyImage(double seconds, std::string& error) const
{
    if (seconds < 0) {
        error = "negative time";
        return nullptr;
    }
    if (!m_asset || !m_asset->isReadable()) {
        error = m_asset ? m_asset->error() : "no asset";
        return nullptr;
    }
    const MovieFile& file = *m_asset->file();
    // The frame showing at that time, decoded by the movie module.
    std::string decodeError;
    // Shares ownership of the asset while pointing at its bytes: nothing is copied, and the buffer
    // stays alive as long as this pointer or a copy of it is held.
    auto held = std::shared_ptr<const std::vector<uint8_t>>(m_asset, &file.bytes());
    if (auto movie = openMovie("", held, decodeError)) {
        DecodedFrame frame;
        if (movie->seek(seconds, decodeError) && movie->next(frame, decodeError)) {
            auto image = std::make_shared<Image>();
            image->width = frame.width;
            image->height = frame.height;
            image->rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
            for (int y = 0; y < frame.height; ++y) {
                // Rows are `stride` bytes apart in the frame but packed in the image, so both row
                // starts are worked out afresh.
                const uint8_t* from = &frame.pixels[static_cast<size_t>(y) * frame.stride];
                uint8_t* to = &image->rgba[static_cast<size_t>(y) * frame.width * 4];
                for (int x = 0; x < frame.width; ++x, from += 4, to += 4) {
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                    to[3] = 255;
                }
            }
            // Turning comes first so that the bounds apply to the turned picture: 1920 × 1080
            // turned by 90 within 640 × 360 gives 203 × 360, where scaling first would end at 360
            // × 640.
            if (appliesPreferredTrackTransform)
                *image = rotated(*image, file.preferredRotation());
            *image = scaledToFit(*image, maximumWidth, maximumHeight);
            return image;
        }
    }
    // A movie the decoder cannot read may still store its frames as still pictures (Motion-JPEG,
    // PNG): the first of them.
    const Box* mdat = file.topLevel("mdat");
    if (!mdat) {
        error = "movie has no media data";
        return nullptr;
    }
    const auto& bytes = file.bytes();
    static const uint8_t png[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    uint64_t begin = mdat->payloadOffset(), end = mdat->offset + mdat->size;
    // Needing 8 bytes from `at` keeps both signature tests inside the media data.
    for (uint64_t at = begin; at + 8 <= end; ++at) {
        bool jpeg = bytes[at] == 0xFF && bytes[at + 1] == 0xD8 && bytes[at + 2] == 0xFF;
        bool isPng = std::memcmp(&bytes[at], png, 8) == 0;
        if (!jpeg && !isPng)
            continue;
        // The picture's length is not known here, so the decoder gets everything up to the end of
        // the media data.
        auto pixels = ui::decodePicture(std::string_view(reinterpret_cast<const char*>(&bytes[at]), static_cast<size_t>(end - at)));
        if (!pixels)
            continue; // a byte pattern inside other data
        auto image = std::make_shared<Image>();
        image->width = pixels->width;
        image->height = pixels->height;
        image->rgba = std::move(pixels->rgba);
        if (appliesPreferredTrackTransform)
            *image = rotated(*image, file.preferredRotation());
        *image = scaledToFit(*image, maximumWidth, maximumHeight);
        return image;
    }
    error = "no decodable picture in the movie";
    return nullptr;
}

void ImageGenerator::generateImageAsynchronously(double seconds, Handler handler)
{
    auto self = shared_from_this();
    core::BackgroundExecutor::shared().async([self, seconds, handler = std::move(handler)]() {
        std::string error;
        std::shared_ptr<Image> image;
        if (!self->m_cancelled)
            image = self->copyImage(seconds, error);
        if (!handler)
            return;
        // Checked again because a cancel may come while the picture is made, which is then
        // dropped. The flag is never reset, so later requests on this generator are cancelled too.
        if (self->m_cancelled)
            handler(GeneratorResult::Cancelled, nullptr, "cancelled");
        else if (image)
            handler(GeneratorResult::Succeeded, std::move(image), std::string());
        else
            handler(GeneratorResult::Failed, nullptr, error);
    });
}

}
