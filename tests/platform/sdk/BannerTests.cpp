// The banner carousel: pictures by address, a page each, dots, taps.
#include "AppHarness.h"

#include "platform/sdk/banner/CycleScrollView.h"

#include <gtest/gtest.h>

namespace {

TEST(Banner, OnePageAPictureWithDotsAndTapsByIndex)
{
    testing_support::AppHarness app;
    auto banner = banner::CycleScrollView::create(ui::Rect(0, 0, 300, 400));
    std::vector<long> tapped;
    banner->didSelect = [&](long index) { tapped.push_back(index); };
    banner->setBannerImageViewContentMode(ui::ContentMode::ScaleAspectFit);
    banner->setImageURLStringsGroup({ "", "", "" });
    app.window().addSubview(banner);
    // Pages get their frames at layout, so this must come before the frame checks: page 2 starts
    // at 2 * 300 = 600 and three pages make a content width of 900.
    banner->layoutIfNeeded();

    ASSERT_EQ(banner->imageViews().size(), 3u);
    EXPECT_EQ(banner->imageViews()[2]->frame(), ui::Rect(600, 0, 300, 400));
    EXPECT_EQ(banner->imageViews()[1]->contentMode(), ui::ContentMode::ScaleAspectFit);
    EXPECT_EQ(banner->scrollView().contentSize().width, 900);
    EXPECT_EQ(banner->pageControl().numberOfPages(), 3);
    EXPECT_FALSE(banner->pageControl().isHidden());

    // A swipe past half a page comes to rest on the next picture; the dots follow.
    banner->scrollView().drag(170, 0);
    // The drag of 170 is past half of the 300 wide page (150), so letting go settles on page 1 and
    // not back on page 0.
    banner->scrollView().release();
    EXPECT_EQ(banner->currentIndex(), 1);
    EXPECT_EQ(banner->pageControl().currentPage(), 1);
    testing_support::ScreenDriver driver;
    EXPECT_TRUE(driver.raw().tapView(*banner->imageViews()[1]).ok);
    EXPECT_EQ(tapped, (std::vector<long> { 1 }));

    // One picture: no dots.
    banner->setImageURLStringsGroup({ "" });
    banner->layoutIfNeeded();
    EXPECT_TRUE(banner->pageControl().isHidden());
    // The new group also takes the banner back from page 1 to the first page.
    EXPECT_EQ(banner->currentIndex(), 0);
}

}

namespace {

// Pictures are requested lazily: an image view gets its address only when its page is the current
// one or a direct neighbour, so a long list does not start thousands of downloads.
TEST(Banner, APagesPictureIsAskedForWhenThePageComesNear)
{
    auto banner = banner::CycleScrollView::create(ui::Rect(0, 0, 300, 200));
    std::vector<std::string> urls;
    for (int i = 0; i < 10000; ++i)
        urls.push_back("https://img.example.test/" + std::to_string(i) + ".jpg");
    banner->setImageURLStringsGroup(urls);
    // Lists the pages whose image view has been given an address, in ascending order.
    auto asked = [&] {
        std::vector<size_t> pages;
        for (size_t i = 0; i < banner->imageViews().size(); ++i)
            if (!banner->imageViews()[i]->imageURL().empty())
                pages.push_back(i);
        return pages;
    };
    EXPECT_EQ(asked(), (std::vector<size_t> { 0, 1 })) << "the first page and the next";
    banner->scrollToIndex(5);
    // The jump asks for page 5 and its neighbours 4 and 6. Pages 2 and 3 were passed over and stay
    // without an address, while 0 and 1 keep theirs.
    EXPECT_EQ(asked(), (std::vector<size_t> { 0, 1, 4, 5, 6 }));
    EXPECT_EQ(banner->imageViews()[5]->imageURL(), "https://img.example.test/5.jpg");
}

}
