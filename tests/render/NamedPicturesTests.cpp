// The app's own pictures: every drawing reads and draws, every name the app asks for has one,
// and a name without a drawing stays a labelled box.

#include "platform/render/NamedPictures.h"
#include "platform/render/SvgDrawing.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <map>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Goes two folders up from the test data. The defined path must not end in a slash, as parent_path
// would then only drop the slash and stop one folder short.
const fs::path kSources = fs::path(FIRNA_TEST_DATA_DIR).parent_path().parent_path();

// How many pixels of a drawing are not transparent.
int inkedPixels(cairo_surface_t* surface)
{
    // Cairo may hold back drawing; the flush completes it before the bytes are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Rows are stepped by the stride, as cairo may pad a row beyond 4 bytes times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            inked += data[y * stride + x * 4 + 3] > 0 ? 1 : 0; // alpha of ARGB32 (little-endian)
    return inked;
}

// The names of pictures the app's sources ask for by a literal name.
std::set<std::string> namesInSources()
{
    std::set<std::string> names;
    // The raw string needs its own delimiter, re, because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one. Only calls with a quoted name match; a
    // name passed in a variable is not found here.
    const std::regex named(R"re(Image::named\("([^"]+)"\))re");
    // A missing folder makes the iterator throw, so a wrong root fails the test instead of giving
    // an empty set.
    for (const char* area : { "firna", "vistrel" })
        for (const auto& entry : fs::recursive_directory_iterator(kSources / area)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The matches point into this string, so it has to be a named copy that outlives the
            // loop, not the temporary that str() returns.
            const std::string source = text.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), named); it != std::sregex_iterator(); ++it)
                names.insert((*it)[1]);
        }
    return names;
}

TEST(NamedPictures, EveryDrawingReadsAndDrawsPixels)
{
    auto& pictures = render::NamedPictures::shared();
    // The collection is shared by the whole process, so the test starts by clearing what earlier
    // ones left in it.
    pictures.clear();
    int count = 0;
    for (const auto& entry : fs::directory_iterator(render::NamedPictures::directory())) {
        if (entry.path().extension() != ".svg")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        cairo_surface_t* drawn = pictures.surface(name, 48, 48);
        ASSERT_TRUE(drawn);
        // A low bar, 20 of the 48 × 48 = 2304 pixels, that still tells a drawing from an empty
        // surface.
        EXPECT_GT(inkedPixels(drawn), 20);
        // Icons are drawn on a 24-point square; pictures made for one place have its size.
        const std::map<std::string, ui::Size> sized = { { "Leaderboard2", { 212, 120 } }, { "Leaderboard", { 120, 120 } },
            { "buttonBG_Normal", { 160, 70 } }, { "buttonBG_Selected", { 160, 70 } }, { "buttonBG_Disabled", { 160, 70 } },
            { "erwei_167huaxuechang", { 30, 38 } }, { "course_placeholder", { 345, 220 } },
            { "picture_placeholder", { 180, 235 } }, { "qr_pick_bg", { 220, 220 } }, { "vistrel_camera_scene", { 750, 1334 } },
            { "zhuanyejiaolian", { 56, 20 } }, { "ss_icon_pause", { 60, 60 } }, { "suo", { 52, 52 } }, { "xuanzeanniu", { 52, 28 } },
            { "Helmet_picture", { 100, 100 } }, { "SmartHelmet", { 60, 60 } }, { "SportsHelmet2", { 60, 60 } }, { "zhineng2", { 44, 44 } },
            { "logo", { 44, 44 } }, { "friend_select_nor", { 22, 22 } }, { "friend_select_sel", { 22, 22 } } };
        auto own = sized.find(name);
        // A drawing missing from the table must be 24 × 24, so a new one of another size needs an
        // entry above.
        EXPECT_EQ(pictures.naturalSize(name), own == sized.end() ? ui::Size(24, 24) : own->second);
        // The size read from the file's text is the one the drawing library reads.
        std::string error;
        const render::SvgDrawing* drawing = render::svgDrawing(error);
        ASSERT_TRUE(drawing) << error;
        EXPECT_EQ(render::svgSize(entry.path().string()), drawing->intrinsicSize(entry.path().string()));
        ++count;
    }
    // The loop passes on a folder with no drawings in it; this count makes sure that it had
    // something to check.
    EXPECT_GT(count, 100);
}

TEST(NamedPictures, EveryNameTheAppAsksForHasItsDrawing)
{
    std::set<std::string> names = namesInSources();
    // Guards against the pattern or the folders no longer matching the sources, which would leave
    // the loop below with little to check.
    ASSERT_GT(names.size(), 50u);
    // Names the sources put together or pass along before asking.
    for (const char* built : { "tabBar01_icon", "tabBar01_icon_sel", "tabBar02_icon", "tabBar02_icon_sel", "tabBar04_icon", "tabBar04_icon_sel",
             "tabBar05_icon", "tabBar05_icon_sel", "logo", "AidCenter_tabBar01_icon", "AidCenter_tabBar01_icon_sel", "AidCenter_tabBar02_icon",
             "AidCenter_tabBar02_icon_sel", "Button_nor", "Button_sel", "like_nor", "like_sel", "like_black_nor", "Collect_nor", "Collect_sel",
             "Collect_black_nor", "Comment_icon", "Comment_black_icon", "SmartHelmet", "SportsHelmet2", "ViewPlus", "VisualSubtraction",
             "orientation", "shuaxin", "qidian", "zhongdian", "device_light", "device_light_sel", "device_gps", "device_gps_sel", "device_team",
             "device_team_sel", "pskuaituo-photo", "mine_medal", "mine_service", "mine_tutorial", "mine_repair", "buttonLeftBg", "buttonRightBg",
             "xingji_StarView", "xingji_StarView2" })
        names.insert(built);
    for (const auto& name : names)
        EXPECT_FALSE(render::NamedPictures::shared().fileFor(name).empty()) << name << " has no drawing in assets/images";
}

TEST(NamedPictures, ANameWithoutADrawingIsNeverReadFromElsewhere)
{
    auto& pictures = render::NamedPictures::shared();
    EXPECT_FALSE(pictures.surface("no-such-picture", 24, 24));
    // The names try to leave the folder by a parent step, an absolute path or a subfolder, or name
    // nothing. An absolute path matters because joining it to a folder with std::filesystem drops
    // the folder.
    for (const char* name : { "../README", "/etc/passwd", "a/b", "..", "" })
        EXPECT_TRUE(pictures.fileFor(name).empty()) << name;
    // The height is valid in both calls, so it is the width, zero or far too large, that is
    // refused.
    EXPECT_FALSE(pictures.surface("rank", 0, 24));
    EXPECT_FALSE(pictures.surface("rank", 100000, 24));
}

TEST(NamedPictures, NamedImagesTakeTheirDrawingsSizeUnlessOneIsRegistered)
{
    render::installNamedPictureSizes();
    EXPECT_EQ(ui::Image::named("rank")->size(), ui::Size(24, 24));
    // 40 × 30 differs from the 24 × 24 expected of the other two names, so the registered size
    // cannot be mistaken for the drawing's size or the default.
    ui::Image::registerNamed("NamedPicturesTestRegistered", { 40, 30 });
    EXPECT_EQ(ui::Image::named("NamedPicturesTestRegistered")->size(), ui::Size(40, 30));
    EXPECT_EQ(ui::Image::named("no-such-picture")->size(), ui::Size(24, 24));
    // The provider is static; clearing it keeps the installed sizes out of later tests.
    ui::Image::setNamedSizeProvider({});
}

}
