#pragma once

#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/Image.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace media {

enum class GeneratorResult { Succeeded,
    Failed,
    Cancelled };

// Makes still pictures of a movie: the frame showing at the time asked, decoded by the movie
// module. A movie it cannot decode still gives the first still image stored in its data (JPEG or
// PNG, as Motion-JPEG and PNG movies store their frames), else it fails.
class ImageGenerator : public std::enable_shared_from_this<ImageGenerator> {
public:
    using Handler = std::function<void(GeneratorResult result, std::shared_ptr<Image> image, const std::string& error)>;

    static std::shared_ptr<ImageGenerator> create(std::shared_ptr<Asset> asset);

    bool appliesPreferredTrackTransform = false;
    // Zero: no bound.
    int maximumWidth = 0;
    int maximumHeight = 0;

    // Runs on a background thread; `handler` is called there, once.
    void generateImageAsynchronously(double seconds, Handler handler);
    void cancelAllImageGeneration() { m_cancelled = true; }

    // The same work, synchronously.
    std::shared_ptr<Image> copyImage(double seconds, std::string& error) const;

private:
    ImageGenerator() = default;
    std::shared_ptr<Asset> m_asset;
    std::atomic<bool> m_cancelled { false };
};

}
