// The album picker's marks: a numbered check on each chosen tile, the count on the done button.
#include "AppHarness.h"

#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Presents the picker over an album of five photos with a limit of three, and records the names
// that come back through didDone.
class AlbumPicker : public ScreenTest {
protected:
    void SetUp() override
    {
        // The album is shared, so it is reset before each test and again in TearDown; photos left
        // over would add tiles to the next one.
        photopicker::Album::shared().reset();
        // These two join the photos the album has after a reset, which makes the five tiles that
        // checks() finds.
        for (const char* name : { "album_photo_4", "album_photo_5" })
            photopicker::Album::shared().addPhoto(ui::Image::withColor(ui::Color::rgb255(90, 120, 200), { 120, 120 }), name);
        auto manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
        manager->photoMaxNum = 3;
        picker = std::make_shared<photopicker::PhotoPickerController>(manager);
        picker->didDone = [this](const std::vector<photopicker::PhotoModel>& chosen) {
            for (const auto& item : chosen)
                handed.push_back(item.name);
        };
        auto& root = app.showRoot<ui::ViewController>();
        root.presentViewController(picker, false);
        // Lets the presentation finish before tiles are looked up and tapped.
        app.settle();
    }
    void TearDown() override { photopicker::Album::shared().reset(); }

    // The check of each tile, in album order: its number, or "" for an empty ring.
    std::vector<std::string> checks() const
    {
        std::vector<std::string> out;
        for (const auto& view : picker->view()->subviews())
            if (view->identifier() == "albumCheck") {
                auto* label = dynamic_cast<ui::Label*>(view.get());
                EXPECT_FALSE(label->isHidden());
                out.push_back(label->text());
            }
        return out;
    }
    // The cast result is dereferenced at once, so the picker's view must already hold the label.
    ui::Label& count() const { return *dynamic_cast<ui::Label*>(picker->view()->viewWithIdentifier("pickerDoneCount")); }

    std::shared_ptr<photopicker::PhotoPickerController> picker;
    std::vector<std::string> handed;
};

}

TEST_F(AlbumPicker, ChosenTilesShowTheirPlaceAndTheDoneButtonTheCount)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(checks(), (V { "", "", "", "", "" })) << "every tile shows an empty ring";
    EXPECT_TRUE(count().isHidden()) << "no count while nothing is chosen";

    ASSERT_TRUE(driver.tap("album_photo_2"));
    ASSERT_TRUE(driver.tap("album_photo_5"));
    ASSERT_TRUE(driver.tap("album_photo_1"));
    // Numbers follow the order of the taps, positions the order of the album: photo 2 came first,
    // 5 second and 1 third.
    EXPECT_EQ(checks(), (V { "3", "1", "", "", "2" }));
    EXPECT_FALSE(count().isHidden());
    EXPECT_EQ(count().text(), "3");

    // A tile let go of: the later ones move up one place.
    ASSERT_TRUE(driver.tap("album_photo_2"));
    // Photo 5 moves from 2 to 1 and photo 1 from 3 to 2.
    EXPECT_EQ(checks(), (V { "2", "", "", "", "1" }));
    EXPECT_EQ(count().text(), "2");

    // The check stands on its tile's top-right corner and leaves the tile tappable under it.
    const auto* tile = driver.findAs<ui::Button>("album_photo_5");
    ASSERT_TRUE(tile);
    const ui::View* mark = nullptr;
    // The number 1 now belongs to photo 5 and no other tile shows it, so the text is enough to
    // find the mark.
    for (const auto& view : picker->view()->subviews())
        if (view->identifier() == "albumCheck" && dynamic_cast<ui::Label*>(view.get())->text() == "1")
            mark = view.get();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(tile->frame().intersects(mark->frame()));
    EXPECT_GT(mark->frame().midX(), tile->frame().midX());
    // y grows downwards, so a smaller midY is nearer the top.
    EXPECT_LT(mark->frame().midY(), tile->frame().midY());
    EXPECT_FALSE(mark->isUserInteractionEnabled());

    ASSERT_TRUE(driver.tap("完成"));
    app.settle();
    // Photo 5 comes before photo 1, against the album's order, and photo 2 is gone because its
    // tile was let go of.
    EXPECT_EQ(handed, (V { "album_photo_5", "album_photo_1" })) << "in the order chosen";
}
