// A movie read from memory by the player's reader, whatever its bytes: frames decoded in order,
// a seek, the frames after it.
#include "platform/core/Log.h"
#include "platform/sdk/media/Video.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static core::LogCapture quiet;
    quiet.clear();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    std::string error;
    auto movie = media::openMovie("", bytes, error);
    if (!movie)
        return 0;
    media::DecodedFrame frame;
    for (int i = 0; i < 30 && movie->next(frame, error); ++i) {
    }
    if (movie->seek(movie->info().duration / 2, error))
        for (int i = 0; i < 3 && movie->next(frame, error); ++i) {
        }
    return 0;
}
