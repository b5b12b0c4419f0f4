/*
 * Covers the post tile, the records that feed it and the rule for picture addresses. JSON goes
 * through the record classes into the tile, which can hold a listed post and a full post at the
 * same time; its `type` decides which of them a like reports. Cover addresses pass image_address,
 * which lets through https and the configured upload root. The server setting and the image cache
 * are shared by the whole process, so tests that change them put them back before they end.
 */
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"

#include "firna/circle/FNCircleListModel.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ImageAddressPolicy.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderer.h"

#include "ScreenViews.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// Builds the model through the JSON path, so a tile test also passes through the mapping of
// missing, null and differently typed fields.
FNCircleListDataModel listed(const core::Json& fields) { return FNCircleListDataModel::fromJson(fields); }

// A part of the tile by its identifier.
template <typename T = ui::View>
T& part(FNPersonHomeCollectionCell& tile, const std::string& identifier)
{
    // Looks the part up by identifier and type together. Throwing on a miss ends the test with the
    // missing name, where a null pointer would crash the whole run.
    auto* found = findViewNamed<T>(tile, identifier);
    if (!found)
        throw std::runtime_error("no view #" + identifier);
    return *found;
}

std::string avatarName(FNPersonHomeCollectionCell& tile)
{
    // A button without a picture yields "", which no expected name matches, so a missing avatar
    // fails the comparison instead of crashing.
    auto image = part<ui::Button>(tile, "userHead").imageForState(ui::ControlState::Normal);
    return image ? image->name() : "";
}

TEST(FNPersonHomeCollectionCell, ShowsAListedPost)
{
    // The rows mix numbers and text for the same field. Type 1 shows the play mark whether it
    // comes as "1" or 1, and only love 2 selects the button: 1, 5 and a missing value leave it
    // unselected. A missing count shows as "0", and a null or missing name as an empty text.
    struct Case {
        core::Json fields;
        bool playMark;
        std::string name, likes;
        bool liked;
    };
    const Case cases[] = {
        { { { "id", 7 }, { "type", "1" }, { "userName", "雪友" }, { "thumbs", 12 }, { "love", 2 } }, true, "雪友", "12", true },
        { { { "id", "8" }, { "type", "2" }, { "thumbs", "3" }, { "love", 1 } }, false, "", "3", false },
        { { { "id", "9" }, { "type", 1 }, { "userName", nullptr } }, true, "", "0", false },
        { { { "id", "10" }, { "type", "3" }, { "userName", "" }, { "love", 5 } }, false, "", "0", false },
        { { { "id", "11" } }, false, "", "0", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        FNPersonHomeCollectionCell tile;
        tile.setModel(listed(c.fields));
        EXPECT_EQ(!part(tile, "PlayImage").isHidden(), c.playMark);
        EXPECT_EQ(part<ui::Label>(tile, "userName").text(), c.name);
        EXPECT_EQ(tile.loveBtn->currentTitle(), c.likes);
        EXPECT_EQ(tile.loveBtn->isSelected(), c.liked);
        EXPECT_TRUE(tile.collectionButton->isHidden());
        EXPECT_TRUE(tile.deleteButton->isHidden());
        EXPECT_EQ(avatarName(tile), "DefaultAvatar");
        EXPECT_EQ(part(tile, "userHead").layer().cornerRadius, 10);
    }
}

TEST(FNPersonHomeCollectionCell, AReusedTileKeepsNothingOfItsLastPost)
{
    FNPersonHomeCollectionCell tile;
    // Fills each part that the second post leaves out, so anything the tile failed to reset would
    // still be visible below.
    tile.setModel(listed({ { "id", "1" }, { "type", "1" }, { "userName", "甲" }, { "title", "旧" }, { "love", 2 }, { "thumbs", 9 } }));
    ASSERT_TRUE(tile.loveBtn->isSelected());
    // A like state the app does not know shows the button unselected rather than the last post's.
    tile.setModel(listed({ { "id", "2" }, { "type", "2" }, { "love", 7 } }));
    EXPECT_FALSE(tile.loveBtn->isSelected());
    EXPECT_TRUE(part(tile, "PlayImage").isHidden());
    EXPECT_EQ(part<ui::Label>(tile, "userName").text(), "");
    EXPECT_EQ(part<ui::Label>(tile, "contentLabel").text(), "");
    EXPECT_EQ(tile.loveBtn->currentTitle(), "0");
}

TEST(FNPersonHomeCollectionCell, ButtonsHandTheirPostToTheBlocks)
{
    FNPersonHomeCollectionCell tile;
    tile.setModel(listed({ { "id", "41" }, { "type", "2" }, { "title", "列表" } }));
    // The tile now holds both records, with different ids and titles, so each block's argument
    // tells which of the two it came from.
    tile.setFModel(FNCircleOneModel::fromJson({ { "id", "42" }, { "type", "2" }, { "title", "雪场" } }));
    std::string cancelled, deleted, loved;
    tile.cancelCollectionClick = [&](const FNCircleOneModel& model) { cancelled = model.title; };
    tile.deleteButtonClick = [&](const FNCircleListDataModel& model) { deleted = model.title; };
    tile.loveButtonClick = [&](const std::string& itemId) { loved = itemId; };

    // Listed mode reports the listed post; favourites mode the full post, whatever the tile held.
    tile.loveBtn->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(loved, "41");
    // The type is changed after both models were set, and the next tap already follows it: the
    // like now reports "42" instead of "41".
    tile.type = 1;
    tile.loveBtn->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(loved, "42");
    // The avatar has square corners here, while a tile showing a listed post rounds them by 10.
    EXPECT_EQ(part(tile, "userHead").layer().cornerRadius, 0);

    // The cancel button starts hidden, and the screen that wants it has to show it.
    tile.collectionButton->setHidden(false);
    tile.collectionButton->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    tile.deleteButton->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(cancelled, "雪场");
    // Only the like depends on `type`. Delete still hands over the listed post although the type
    // is 1, and cancel hands over the full one.
    EXPECT_EQ(deleted, "列表");

    // A reused tile hides the cancel button until its screen shows it again.
    tile.prepareForReuse();
    EXPECT_TRUE(tile.collectionButton->isHidden());

    // A block that is not set: a tap does nothing.
    FNPersonHomeCollectionCell bare;
    bare.setModel(listed({ { "id", "5" } }));
    bare.loveBtn->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);

    // Both modes fetch a cover that is not cached yet; a refused address asks nothing.
    bare.setFModel(FNCircleOneModel::fromJson({ { "id", "43" }, { "cover", "https://img.example.test/c.png" } }));
    EXPECT_EQ(part<ui::ImageView>(bare, "coveImage").imageURL(), "https://img.example.test/c.png");
    bare.setModel(listed({ { "id", "44" }, { "cover", "file:///etc/hosts" } }));
    // The address of the previous cover is cleared too, so a refused one does not leave the old
    // picture's address on the tile.
    EXPECT_EQ(part<ui::ImageView>(bare, "coveImage").imageURL(), "");
}

// Ids and totals become text, so an id such as 12345678901234, too large for 32 bits, keeps all
// its digits. Counts go the other way: "2" becomes 2 and 1.0 becomes 1. List entries that are not
// objects are skipped, which is why one post and one user remain out of two entries each.
TEST(CirclePostRecords, MapNumbersToTextAndToleratesMissingKeys)
{
    auto page = FNCircleListModel::fromJson(core::Json::parse(
        R"({"pages":3,"total":41,"list":[{"id":12345678901234,"type":2,"collectionStatus":2,"love":"2","thumbs":1.0,"users":[1]},
            "not a post"]})"));
    EXPECT_EQ(page.pages, "3");
    EXPECT_EQ(page.total, "41");
    ASSERT_EQ(page.list.size(), 1u);
    EXPECT_EQ(page.list[0].itemId, "12345678901234");
    EXPECT_EQ(page.list[0].type, "2");
    EXPECT_EQ(page.list[0].collectionStatus, "2");
    EXPECT_EQ(page.list[0].love, 2);
    EXPECT_EQ(page.list[0].thumbs, 1);
    // In a listed post `users` is plain text, so an array in its place gives "". The full post
    // below reads the same key as a list of records.
    EXPECT_EQ(page.list[0].users, "");

    EXPECT_TRUE(FNCircleListModel::fromJson(core::Json::parse(R"({"pages":1})")).list.empty());
    EXPECT_TRUE(FNCircleListModel::fromJson(core::Json::parse("null")).list.empty());

    auto full = FNCircleOneModel::fromJson(core::Json::parse(
        R"({"id":9,"collectionStatus":2,"creation":2,"users":[{"name":"甲","avator":"https://a.test/1.png"},7]})"));
    EXPECT_EQ(full.collectionStatus, 2);
    EXPECT_EQ(full.creation, 2);
    ASSERT_EQ(full.users.size(), 1u);
    EXPECT_EQ(full.users[0].avator, "https://a.test/1.png");
    EXPECT_TRUE(FNCircleOneModel::fromJson(core::Json::parse(R"({"id":9})")).users.empty());
}

TEST(ImageAddressPolicy, LoadsHttpsAndTheAppsOwnUploadRootOnly)
{
    // Sets the one root for which plain http is accepted. The rows around it show that the port
    // has to match and the host has to end there: 8124 is refused, and so is a host name that
    // merely begins with the same characters.
    core::Settings::set("FIRNA_SERVER_URL", "http://127.0.0.1:8123");
    struct Case {
        const char* address;
        bool allowed;
    };
    // The scheme is compared as written, so upper-case HTTPS is refused. An address without a
    // host, or with a space in it, is refused even with the right scheme.
    const Case cases[] = {
        { "https://img.example.test/a.png", true },
        { "HTTPS://img.example.test/a.png", false },
        { "http://img.example.test/a.png", false },
        { "http://127.0.0.1:8123/objects/a.png", true },
        { "http://127.0.0.1:8124/objects/a.png", false },
        { "http://127.0.0.1:8123.evil.test/a.png", false },
        { "file:///etc/passwd", false },
        { "demo://pictures/a.jpg", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https://img.example.test/a b.png", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(image_address::allowed(c.address), c.allowed);
    }
    // A refused address keeps the placeholder and asks nothing.
    ui::ImageView view;
    image_address::load(view, "file:///etc/passwd", ui::Image::named("DefaultAvatar"));
    ASSERT_NE(view.image(), nullptr);
    EXPECT_EQ(view.image()->name(), "DefaultAvatar");
    EXPECT_EQ(view.imageURL(), "");
    // The setting outlives this test, so it is emptied again for the tests that follow.
    core::Settings::set("FIRNA_SERVER_URL", "");
}

}

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

namespace {

// Every way a view loads a picture from an address goes through the image cache, where the
// app's rule is installed: a screen that calls setImageWithURL itself gets the rule as well.
TEST(ImageAddressPolicy, EveryPictureLoadOfEveryViewFollowsTheRule)
{
    core::Settings::set("FIRNA_SERVER_URL", "http://127.0.0.1:8123");
    // The order matters: the cache is reset first, then gets the recording fetcher, and then the
    // app's rule, so the loads below meet both.
    ui::ImageCache::install(nullptr);
    std::vector<std::string> fetched;
    // Records each address that gets as far as a fetch and reports failure. No picture is stored
    // this way, so the next case asks for the same addresses again instead of finding them in the
    // cache.
    ui::ImageCache::shared().setFetcher([&](const std::string& url, std::function<void(bool, std::string)> done) {
        fetched.push_back(url);
        done(false, {});
    });
    image_address::installInImageCache();
    struct Case {
        const char* name;
        std::function<void(const std::string&)> load;
    };
    ui::ImageView view;
    ui::Button button;
    const Case cases[] = {
        { "image view", [&](const std::string& url) { view.setImageWithURL(url, ui::Image::named("DefaultAvatar")); } },
        { "button picture", [&](const std::string& url) { button.setImageWithURL(url, ui::ControlState::Normal); } },
        { "button background", [&](const std::string& url) { button.setBackgroundImageWithURL(url, ui::ControlState::Normal); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each way of loading with an empty record, so its result does not include the
        // addresses of the one before.
        fetched.clear();
        c.load("http://169.254.169.254/latest/meta-data");
        c.load("http://img.example.test/a.png");
        c.load("https://img.example.test/a.png");
        c.load("http://127.0.0.1:8123/objects/a.png");
        // Lets queued work run before the comparison. Of the four addresses, the two that pass are
        // expected in the order they were asked for.
        core::RunLoop::main().runPending();
        EXPECT_EQ(fetched, (std::vector<std::string> { "https://img.example.test/a.png", "http://127.0.0.1:8123/objects/a.png" }));
    }
    // The fetcher refers to the local `fetched`, so the cache must not keep it once this function
    // returns.
    ui::ImageCache::install(nullptr);
    core::Settings::set("FIRNA_SERVER_URL", "");
}

// Every tile of the favourites list is a favourite: its button shows the star filled in the
// accent colour (a tap takes the post out), on a white disc that reads over any cover.
TEST(FNPersonHomeCollectionCell, TheFavouritesButtonShowsAFilledStar)
{
    auto made = std::make_shared<FNPersonHomeCollectionCell>();
    FNPersonHomeCollectionCell& tile = *made;
    tile.setFrame(ui::Rect(0, 0, 170, 330));
    tile.type = 1;
    tile.setFModel(FNCircleOneModel::fromJson({ { "id", "42" }, { "type", "2" } }));
    tile.collectionButton->setHidden(false);
    // The button needs its final bounds before it is drawn, because the sample point is taken from
    // their middle.
    tile.layoutIfNeeded();
    render::Picture button = render::draw(*tile.collectionButton, 2);
    const ui::Rect b = tile.collectionButton->bounds();
    // Allows 0.06 on each colour channel for the drawing's rounding and smoothing, and asks for a
    // nearly opaque pixel. The red of #A0C728 is 160 / 255 = 0.63, so values from about 0.57 to
    // 0.69 pass. White, at 1.0, is far outside.
    auto near = [](const ui::Color& a, const char* hex) {
        const ui::Color want = colorWithHexString(hex);
        return std::abs(a.red - want.red) < 0.06 && std::abs(a.green - want.green) < 0.06 && std::abs(a.blue - want.blue) < 0.06 && a.alpha > 0.9;
    };
    // The middle lies inside the star, so a star drawn as an outline would show the white disc
    // here and fail.
    const ui::Color middle = button.colorAt({ b.midX(), b.midY() });
    EXPECT_TRUE(near(middle, "#A0C728")) << middle.hexText();
}

}
