// Pictures from web addresses: placeholder, completion, shared fetches, the disk store.
#include "AppHarness.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace testing_support;

namespace {

// Drives the shared image cache with a fetcher that answers from memory, and checks what views
// show and what the memory and disk stores keep. A request is answered from memory, then from
// disk, and only then by the fetcher; a reply that decodes is stored and handed to the waiting
// views. The usual fetcher merely queues its replies, so a test sees the state before arrival and
// then calls deliver(). The cache is one shared object, so limits and fetchers set by a test act
// on it as a whole. The picture helper encodes a plain black image, whose byte length the store
// tests use to work out limits.
std::string png(int w, int h) { return ui::Image::withColor(ui::Color::black(), ui::Size { double(w), double(h) })->pngData(); }

// The address picks the reply: one containing "bad" succeeds with bytes that are no picture, one
// containing "missing" fails, and others give a 4 by 3 picture. The fetch counter rises when the
// cache asks, not when the reply is delivered.
class ImageLoading : public ScreenTest {
protected:
    void SetUp() override
    {
        ui::ImageCache::shared().setFetcher([this](const std::string& url, std::function<void(bool, std::string)> done) {
            ++fetches;
            // The address and the callback are captured by copy, because the reply runs long after
            // this call has returned.
            pending.push_back([url, done] {
                if (url.find("bad") != std::string::npos)
                    done(true, "not a picture");
                else if (url.find("missing") != std::string::npos)
                    done(false, {});
                else
                    done(true, png(4, 3));
            });
        });
    }
    // The queue is moved out before it is walked, so a reply that starts another fetch adds to a
    // fresh list and waits for the next call. Settling afterwards lets work posted to the main
    // loop run.
    void deliver()
    {
        auto list = std::move(pending);
        pending.clear();
        for (auto& p : list)
            p();
        app.settle();
    }
    int fetches = 0;
    std::vector<std::function<void()>> pending;
};

TEST_F(ImageLoading, PlaceholderUntilThePictureArrivesThenFromTheCache)
{
    auto view = ui::ImageView::create(ui::Rect(0, 0, 84, 84));
    auto other = ui::ImageView::create(ui::Rect(0, 0, 84, 84));
    int completions = 0;
    view->setImageWithURL("https://img.example/a.png", ui::Image::named("DefaultAvatar"), [&](ui::ImagePtr image, bool ok) {
        ++completions;
        EXPECT_TRUE(ok);
        EXPECT_EQ(image->size(), (ui::Size { 4, 3 }));
    });
    // The second request comes while the first is still open, so it must join that fetch and still
    // receive the picture.
    other->setImageWithURL("https://img.example/a.png", nullptr);
    EXPECT_EQ(view->image()->name(), "DefaultAvatar");
    EXPECT_EQ(fetches, 1) << "one fetch for both views";
    deliver();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view->image()->kind(), ui::Image::Kind::Data);
    EXPECT_EQ(view->imageURL(), "https://img.example/a.png");
    EXPECT_NE(other->image(), nullptr);

    // With memory empty, the third view can only be served by the disk store or by a new fetch.
    ui::ImageCache::shared().clearMemory();
    auto third = ui::ImageView::create();
    third->setImageWithURL("https://img.example/a.png");
    // Settling without deliver() is deliberate: a reply from a new fetch would stay queued and the
    // view would have no image.
    app.settle();
    EXPECT_EQ(fetches, 1) << "read back from the disk store";
    EXPECT_NE(third->image(), nullptr);
}

TEST_F(ImageLoading, FailuresKeepThePlaceholderAndALaterImageWins)
{
    auto button = ui::Button::create();
    // Both ways to fail are covered: this fetch succeeds with undecodable bytes, while the image
    // view's fetch below fails outright.
    button->setBackgroundImageWithURL("https://img.example/bad.png", ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    auto view = ui::ImageView::create();
    view->setImageWithURL("https://img.example/missing.png", ui::Image::named("DefaultAvatar"));
    auto late = ui::ImageView::create();
    late->setImageWithURL("https://img.example/late.png", ui::Image::named("DefaultAvatar"));
    // Set while the load is still open, so the reply that comes later must not overwrite it.
    late->setImage(ui::Image::named("nan"));
    deliver();
    EXPECT_EQ(button->currentBackgroundImage()->name(), "DefaultAvatar");
    EXPECT_EQ(view->image()->name(), "DefaultAvatar");
    EXPECT_EQ(late->image()->name(), "nan") << "the image set afterwards is not replaced";
    // The stored one is late.png: its picture is kept although its view no longer wants it.
    EXPECT_EQ(ui::ImageCache::shared().diskCount(), 1u) << "only the good picture is stored";
}

TEST_F(ImageLoading, ACachedFileThatNoLongerDecodesIsDroppedAndFetchedAgain)
{
    auto& cache = ui::ImageCache::shared();
    const std::string whole = png(64, 64);
    ASSERT_TRUE(cache.store("https://img.example/cut.png", whole));
    ASSERT_EQ(cache.diskCount(), 1u);
    // The file on disk loses its end (a crash, a full disk, another program).
    for (const auto& entry : std::filesystem::directory_iterator(cache.diskFolder()))
        std::filesystem::resize_file(entry.path(), whole.size() * 6 / 10);
    // Storing also put the whole picture in memory, which would answer the lookup and hide the
    // damaged file.
    cache.clearMemory();
    EXPECT_FALSE(cache.imageFromCache("https://img.example/cut.png"));
    EXPECT_EQ(cache.diskCount(), 0u) << "the damaged file is gone";
    auto view = ui::ImageView::create();
    view->setImageWithURL("https://img.example/cut.png");
    app.settle();
    // The fetch is counted as soon as it is asked for, so its reply need not be delivered.
    EXPECT_EQ(fetches, 1) << "fetched again, not answered from the damaged file";
}

TEST_F(ImageLoading, DiskStoreSizeAndClearing)
{
    auto& cache = ui::ImageCache::shared();
    EXPECT_EQ(cache.diskSize(), 0u);
    // A result of 0 from rfind with start 0 means that the folder path begins with the data
    // folder.
    EXPECT_EQ(cache.diskFolder().rfind(app.dataFolder(), 0), 0u) << "inside the app's data folder";
    ASSERT_TRUE(cache.store("https://img.example/1.png", png(2, 2)));
    ASSERT_TRUE(cache.store("https://img.example/2.png", png(8, 8)));
    // Bytes that do not decode are refused at the door and add nothing to the size checked next.
    EXPECT_FALSE(cache.store("https://img.example/3.png", "junk"));
    uint64_t size = cache.diskSize();
    // The size is the sum of the encoded pictures alone, so the files carry no extra bytes of the
    // cache's own.
    EXPECT_EQ(size, png(2, 2).size() + png(8, 8).size());
    bool cleared = false;
    cache.clearDisk([&] { cleared = true; });
    EXPECT_FALSE(cleared) << "the completion comes on the main loop";
    app.settle();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(cache.diskSize(), 0u);
    EXPECT_NE(cache.imageFromMemory("https://img.example/1.png"), nullptr) << "memory stays";
}

TEST_F(ImageLoading, TheMemoryStoreKeepsTheRecentlyUsedWithinItsBytesAndLetsGoOnAMemoryWarning)
{
    auto& cache = ui::ImageCache::shared();
    const std::string a = png(40, 40), b = png(41, 41), c = png(42, 42);
    // A picture in memory is charged its encoded bytes plus the image object, not its decoded
    // pixels.
    const uint64_t each = a.size() + sizeof(ui::Image);
    // The spare half absorbs b and c being slightly longer than a, and is still too little for a
    // third picture.
    cache.setMemoryLimit(each * 2 + each / 2); // room for two
    ASSERT_TRUE(cache.store("https://img.example/a.png", a));
    ASSERT_TRUE(cache.store("https://img.example/b.png", b));
    // The lookup itself counts as a use: it moves a ahead of b, so storing c pushes out b.
    EXPECT_TRUE(cache.imageFromMemory("https://img.example/a.png")) << "a is now the most recently used";
    ASSERT_TRUE(cache.store("https://img.example/c.png", c));
    EXPECT_EQ(cache.memoryCount(), 2u);
    EXPECT_LE(cache.memorySize(), cache.memoryLimit());
    EXPECT_FALSE(cache.imageFromMemory("https://img.example/b.png")) << "the least recently used went first";
    EXPECT_TRUE(cache.imageFromMemory("https://img.example/a.png"));
    EXPECT_TRUE(cache.imageFromMemory("https://img.example/c.png"));
    EXPECT_TRUE(cache.imageFromCache("https://img.example/b.png")) << "still on disk";

    // A picture larger than the whole store is kept on disk only.
    ASSERT_TRUE(cache.store("https://img.example/big.png", png(400, 300)));
    EXPECT_FALSE(cache.imageFromMemory("https://img.example/big.png"));
    EXPECT_LE(cache.memorySize(), cache.memoryLimit());

    // The store reacts within the post, as the counts are read without settling the app.
    core::NotificationCenter::defaultCenter().post(ui::Application::DidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_EQ(cache.memorySize(), 0u);
    // a, b, c and the big one, which never stayed in memory.
    EXPECT_EQ(cache.diskCount(), 4u) << "the disk store stays";
}

TEST_F(ImageLoading, AFailedDiskWriteLeavesTheOldFileOrNoneAndThePictureInMemory)
{
    auto& cache = ui::ImageCache::shared();
    const std::string small = png(2, 2);
    ASSERT_TRUE(cache.store("https://img.example/a.png", small));
    ASSERT_EQ(cache.diskCount(), 1u);
    const uint64_t before = cache.diskSize();
    // The disk fills up: no file may grow past a few bytes.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that the cache can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again afterwards.
    full.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    core::LogCapture log;
    const bool storedA = cache.store("https://img.example/a.png", png(64, 64));
    const bool storedB = cache.store("https://img.example/b.png", png(64, 64));
    // The limit applies when a write runs, not when store is called, so it must stay in place
    // until the queue is done.
    cache.waitForDisk(); // the writes go on a queue of their own
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(storedA && storedB) << "the pictures are still shown";
    EXPECT_TRUE(log.contains("image cache: the picture could not be kept on disk"));
    EXPECT_EQ(cache.diskCount(), 1u) << "no empty or cut file for b";
    EXPECT_EQ(cache.diskSize(), before) << "a's old file is whole";
    // Counts the files in the folder directly, so a leftover that the cache itself does not count
    // would still show.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cache.diskFolder()))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
    // Memory holds the new 64 by 64 picture. Once that is dropped, the 2 by 2 size below proves
    // that the old file was read.
    cache.clearMemory();
    auto fromDisk = cache.imageFromCache("https://img.example/a.png");
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->size(), (ui::Size { 2, 2 }));
}

}

namespace {

TEST(PictureLimit, APictureOverTheLimitIsNeverDecoded)
{
    struct Case {
        int width, height;
        bool decoded;
    };
    // The rows sit on both sides of the limit of 8192 per side, for width and for height.
    const Case cases[] = {
        { 8192, 2, true },
        { 8193, 2, false },
        { 2, 9000, false },
        { 64, 48, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Four bytes per pixel. The cast comes first so that the product is computed as size_t and
        // not as int.
        auto picture = ui::Image::fromPixels(c.width, c.height, std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height * 4, 0x80));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->exceedsPictureLimit(), !c.decoded);
        EXPECT_EQ(picture->bitmap().has_value(), c.decoded);
        EXPECT_EQ(picture->pngData().empty(), !c.decoded);
    }
    // Both sides within the limit, the area not: 4096 × 4096 pixels in all at most.
    EXPECT_FALSE(ui::Image::withinPictureLimit(6400, 6400));
    // 8192 × 4882 is 39,993,344 pixels, about 160 MB at four bytes each, though neither side is
    // too long.
    EXPECT_FALSE(ui::Image::withinPictureLimit(8192, 4882)) << "a 160 MB bomb";
    EXPECT_TRUE(ui::Image::withinPictureLimit(4096, 4096));
    // 8192 × 2048 is 16,777,216, the same area as 4096 × 4096, so the largest allowed area is
    // itself accepted.
    EXPECT_TRUE(ui::Image::withinPictureLimit(8192, 2048));
    EXPECT_FALSE(ui::Image::withColor(ui::Color::black(), { 10000, 10000 })->exceedsPictureLimit()) << "only pictures from data";
}

// The disk store is written off the main thread without flushing, bounded by bytes with the files
// written longest ago going first; a picture on its way to the disk is found meanwhile.
TEST_F(ImageLoading, TheDiskStoreIsWrittenOffTheMainThreadWithinItsBytes)
{
    auto& cache = ui::ImageCache::shared();
    // The counter belongs to the calling thread; finding it unchanged after the loop shows that
    // storing did no flush here.
    const uint64_t syncs = storage::syncsOnThisThread();
    const std::string picture = png(30, 30);
    cache.setDiskLimit(picture.size() * 3 + picture.size() / 2); // room for three
    for (int i = 0; i < 5; ++i) {
        const std::string url = "https://img.example/" + std::to_string(i) + ".png";
        ASSERT_TRUE(cache.store(url, picture));
        // Without memory, the lookup has to find the picture in a write still waiting or in the
        // finished file.
        cache.clearMemory();
        EXPECT_TRUE(cache.imageFromCache(url)) << "found while its write may still be under way";
    }
    EXPECT_EQ(storage::syncsOnThisThread(), syncs);
    // Five equal pictures with room for three and a half leave 2, 3 and 4.
    EXPECT_EQ(cache.diskCount(), 3u);
    EXPECT_LE(cache.diskSize(), cache.diskLimit());
    cache.clearMemory();
    EXPECT_FALSE(cache.imageFromCache("https://img.example/0.png")) << "the oldest went first";
    EXPECT_FALSE(cache.imageFromCache("https://img.example/1.png"));
    EXPECT_TRUE(cache.imageFromCache("https://img.example/4.png"));
    // A lower bound applies at once; the newest file stays.
    cache.setDiskLimit(1);
    // One byte is less than the picture needs, so the newest file is kept even though it exceeds
    // the limit.
    EXPECT_EQ(cache.diskCount(), 1u);
    cache.clearMemory();
    EXPECT_TRUE(cache.imageFromCache("https://img.example/4.png"));
}

// A load with a byte bound: the fetch is told it, and a longer reply is kept nowhere.
TEST_F(ImageLoading, ALoadOverItsByteBoundFailsAndIsKeptNowhere)
{
    auto& cache = ui::ImageCache::shared();
    const std::string big = png(300, 300);
    std::vector<size_t> bounds;
    // This fetcher replies at once, so no deliver() is needed. It notes the bound but ignores it
    // and sends the full picture, which leaves the cache to refuse the excess itself.
    cache.setBoundedFetcher([&](const std::string&, size_t maxBytes, std::function<void(bool, std::string)> done) {
        bounds.push_back(maxBytes);
        done(true, big);
    });
    int failed = 0, loaded = 0;
    // The bound is one byte short of the picture, the tightest case that must fail. The handler
    // counts a load only if it reports success and brings an image.
    cache.loadImage(
        "https://img.example/big.png", [&](ui::ImagePtr image, bool ok) { (ok && image ? loaded : failed)++; }, big.size() - 1);
    app.settle();
    EXPECT_EQ(bounds, std::vector<size_t> { big.size() - 1 });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(cache.imageFromCache("https://img.example/big.png"), nullptr);
    EXPECT_EQ(cache.diskCount(), 0u);
    // Kept from before the bound: refused and forgotten.
    ASSERT_TRUE(cache.store("https://img.example/old.png", big));
    cache.loadImage(
        "https://img.example/old.png", [&](ui::ImagePtr image, bool ok) { (ok && image ? loaded : failed)++; }, 1000);
    app.settle();
    EXPECT_EQ(failed, 2);
    // The bound applies to a copy already stored as well: the load fails and the file goes.
    EXPECT_EQ(cache.diskCount(), 0u);
    // Unbounded, the same picture loads.
    cache.loadImage("https://img.example/big.png", [&](ui::ImagePtr image, bool ok) { (ok && image ? loaded : failed)++; });
    app.settle();
    EXPECT_EQ(loaded, 1);
    // Leaving out the bound reaches the fetcher as 0, which therefore stands for no limit and not
    // for an empty reply.
    EXPECT_EQ(bounds.back(), 0u);
}

}
