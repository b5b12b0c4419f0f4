/*
 * Checks a collection tile in two ways. The first test builds posts from JSON, gives each to a
 * fresh tile through setFModel and reads the result back from the tile's views. The second
 * installs two callbacks, fires the buttons' touch-up actions and compares what the callbacks
 * received with the post set beforehand.
 */
#include "firna/circle/FNPersonHomeCollectionCell.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

FNCircleOneModel post(const core::Json& fields)
{
    return FNCircleOneModel::fromJson(fields);
}

TEST(FNPersonHomeCollectionCell, ShowsThePost)
{
    struct Case {
        core::Json fields;
        bool playMark;
        std::string name, likes;
        bool liked;
    };
    // Types and like counts come both as numbers and as text. The last row has a null name and no
    // counts, which must read as an empty name, "0" likes and not liked.
    const Case cases[] = {
        { { { "id", 7 }, { "type", "1" }, { "userName", "雪友" }, { "thumbs", 12 }, { "love", 2 } }, true, "雪友", "12", true },
        { { { "id", "8" }, { "type", "2" }, { "thumbs", "3" }, { "love", 1 } }, false, "", "3", false },
        { { { "id", "9" }, { "type", 1 }, { "userName", nullptr } }, true, "", "0", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        FNPersonHomeCollectionCell tile;
        tile.setFModel(post(c.fields));
        EXPECT_EQ(!tile.playImageView->isHidden(), c.playMark);
        EXPECT_EQ(tile.nameLabel->text(), c.name);
        EXPECT_EQ(tile.loveButton->currentTitle(), c.likes);
        EXPECT_EQ(tile.loveButton->isSelected(), c.liked);
        EXPECT_TRUE(tile.collectionButton->isHidden());
        ASSERT_NE(tile.avatarImageView->image(), nullptr);
        EXPECT_EQ(tile.avatarImageView->image()->name(), "DefaultAvatar");
    }
}

TEST(FNPersonHomeCollectionCell, ButtonsHandTheirPostToTheBlocks)
{
    FNPersonHomeCollectionCell tile;
    tile.setFModel(post({ { "id", "42" }, { "type", "2" }, { "title", "雪场" } }));
    std::string cancelled, loved;
    tile.cancelCollectionClick = [&](const FNCircleOneModel& model) { cancelled = model.title; };
    tile.loveButtonClick = [&](const std::string& itemId) { loved = itemId; };
    // Shown first, so that the hidden state checked after the reuse is the reset's doing.
    tile.collectionButton->setHidden(false);
    tile.collectionButton->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    tile.loveButton->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(cancelled, "雪场");
    EXPECT_EQ(loved, "42");

    // A reused tile hides the cancel button until its screen shows it again.
    tile.prepareForReuse();
    EXPECT_TRUE(tile.collectionButton->isHidden());
}

}
