// The public coach page: its header, its four tabs and their cards, against a loopback app
// server.
#include "../CoachViews.h"
#include "ListsFixture.h"
#include "ScreenViews.h"

#include "firna/assist/FNAidCenterVC.h"
#include "firna/assist/FNCourseDetailsVC.h"
#include "firna/coach/courses/FNCoachDetailsCertificateCell.h"
#include "firna/coach/courses/FNCoachDetailsCertificateVC.h"
#include "firna/coach/courses/FNCoachDetailsCourseCell.h"
#include "firna/coach/courses/FNCoachDetailsCourseVC.h"
#include "firna/coach/courses/FNCoachDetailsEvaluateCell.h"
#include "firna/coach/courses/FNCoachDetailsEvaluateVC.h"
#include "firna/coach/courses/FNCoachDetailsVC.h"
#include "firna/coach/courses/FNCoachDetailsVideoCell.h"
#include "firna/coach/courses/FNCoachDetailsVideoVC.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include "Replies.h"
#include <cmath>

using testing_support::jsonReply;

namespace {

using core::Json;

// Shared findOne answer. Tests that need another coach patch a copy, so these values stay fixed:
// sex "1" is expected to give the image "nan", and skill "3" the text for both boards.
const Json kHeader { { "id", 7 }, { "userUid", "10001" }, { "name", "雪山飞狐" }, { "phone", "13900001111" }, { "sex", "1" }, { "skill", "3" },
    { "signature", "十年教学经验" } };

class CoachPage : public ListsScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the replies below go to its server. The four
        // list paths get empty pages by default; a test that registers the same path later
        // replaces that default, as CardsAndRowHeights does.
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        for (const char* path : { "/app/serveRole/findServeList", "/app/userCert/findListUser", "/app/userVideo/findListUser", "/app/serveOrder/findList" })
            server.reply("POST", path, pageReply(Json::array()));
    }
    // The uid is set in the callback of open, before the wait, so the header request carries it.
    // On return the first requests have been answered and the first tab exists.
    std::shared_ptr<FNCoachDetailsVC> openPage(const std::string& uid = "10001")
    {
        auto page = open<FNCoachDetailsVC>([&](FNCoachDetailsVC& p) { p.userUid = uid; });
        waitForReplies();
        return page;
    }
    // Selects through the title bar, as a user would, and returns the controller the container
    // then holds at that index. Tab must be the class that sits there (0 courses, 1 certificates,
    // 2 videos, 3 ratings), because the cast is dereferenced without a check.
    template <class Tab>
    Tab& tab(FNCoachDetailsVC& page, long index)
    {
        findViewNamed<category::TitleBar>(*page.view(), "categoryView")->selectItemAtIndex(index);
        waitForReplies();
        return *dynamic_cast<Tab*>(container(page).page(index));
    }
    static category::ListContainer& container(FNCoachDetailsVC& page) { return *findViewNamed<category::ListContainer>(*page.view(), "listContainerView"); }
    static ui::TableView& table(ui::ViewController& tab) { return *findViewNamed<ui::TableView>(*tab.view(), "tableview"); }
    static double W() { return ui::Screen::main().width; }
    // Height the variable text of a card should take: 15 point medium, wrapped at the screen width
    // less 30, rounded up to a whole point. The certificate and rating row heights are checked
    // against it.
    static double textHeight(const std::string& text)
    {
        return std::ceil(ui::TextMetrics::measure(text, ui::Font::system(15, ui::FontWeight::Medium), W() - 30).height);
    }
};

TEST_F(CoachPage, TheHeader)
{
    // Each patch is laid over kHeader. An empty or null phone leaves the bare caption, and unknown
    // codes such as skill "9" or sex "0" give no text and no image. The colon is full-width before
    // a number and plain ASCII without one, so the expected strings must not be unified.
    struct Case {
        Json patch;
        const char* phone;
        const char* skill;
        const char* sex;
    } cases[] = {
        { Json::object(), "联系电话：13900001111", "技能: 单板/双板", "nan" },
        { { { "phone", "" }, { "skill", "1" }, { "sex", "2" } }, "联系电话:", "技能: 单板", "nv" },
        { { { "phone", nullptr }, { "skill", "9" }, { "sex", "0" } }, "联系电话:", "", "" },
    };
    for (const auto& c : cases) {
        Json header = kHeader;
        header.update(c.patch);
        // The reply has to be in place before the page opens, since opening sends the request.
        // Each round opens a new page, so nothing of the previous coach can remain in the labels.
        server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(200, "成功", header));
        auto page = openPage();
        EXPECT_EQ(page->title(), "教练详情");
        // The server keeps the requests of earlier rounds, so only the last body belongs to this
        // page.
        EXPECT_EQ(bodies("/app/userPersonaInfo/findOne").back(), (Json { { "userUid", "10001" } }));
        EXPECT_EQ(partNamed<ui::Label>(*page->view(), "userName").text(), "雪山飞狐");
        EXPECT_EQ(partNamed<ui::Label>(*page->view(), "userPhone").text(), c.phone);
        EXPECT_EQ(partNamed<ui::Label>(*page->view(), "userSkill").text(), c.skill);
        auto image = partNamed<ui::ImageView>(*page->view(), "userSex").image();
        // A missing image is turned into an empty name, so that the third case can expect ""
        // without reading a null image.
        EXPECT_EQ(image ? image->name() : std::string(), c.sex);
        EXPECT_EQ(partNamed<ui::Label>(*page->view(), "userIntro").text(), "十年教学经验");
    }
    // An empty uid is still sent as an empty string instead of holding the request back. The tab
    // titles do not depend on the coach.
    auto nobody = openPage("");
    EXPECT_EQ(bodies("/app/userPersonaInfo/findOne").back(), (Json { { "userUid", "" } }));
    EXPECT_EQ(partNamed<category::TitleBar>(*nobody->view(), "categoryView").titles(), (std::vector<std::string> { "课程服务", "个人证书", "展示视频", "用户评价" }));
}

TEST_F(CoachPage, TabsWaitForTheCoachOrLoadAtOnce)
{
    // The header answers late: the courses tab and the certificate tab wait for it.
    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(500, "稍后再试"));
    // The 500 leaves the page without a coach, which is the state in which a tab has to listen
    // instead of loading.
    auto page = openPage();
    // The courses tab is read straight from the container without a selection, because the page
    // makes tab 0 itself.
    auto& courses = *dynamic_cast<FNCoachDetailsCourseVC*>(container(*page).page(0));
    auto& certificates = tab<FNCoachDetailsCertificateVC>(*page, 1);
    EXPECT_TRUE(courses.testView().observing);
    EXPECT_TRUE(certificates.testView().observing);
    EXPECT_TRUE(server.requests("/app/serveRole/findServeList").empty());
    EXPECT_TRUE(server.requests("/app/userCert/findListUser").empty());
    // Without the coach a pull asks nothing.
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/userCert/findListUser").empty());

    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(200, "成功", kHeader));
    // The first header request was already answered with the 500, so the page has to ask again.
    // Its success is what releases both waiting tabs.
    page->getCoachDetailInfo();
    waitForReplies();
    const Json body { { "page", 1 }, { "size", 20 }, { "data", { { "userUid", "10001" } } } };
    // Comparing with a list of one body checks the count too: each waiting tab asks once, for page
    // 1 with 20 rows, with the uid nested under "data".
    EXPECT_EQ(bodies("/app/serveRole/findServeList"), std::vector<Json> { body });
    EXPECT_EQ(bodies("/app/userCert/findListUser"), std::vector<Json> { body });

    // A tab made after the header loads at once and does not listen.
    auto& videos = tab<FNCoachDetailsVideoVC>(*page, 2);
    EXPECT_FALSE(videos.testView().observing);
    EXPECT_EQ(videos.userUid, "10001");
    EXPECT_EQ(bodies("/app/userVideo/findListUser"), std::vector<Json> { body });
}

TEST_F(CoachPage, CardsAndRowHeights)
{
    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(200, "成功", kHeader));
    // Three slots make the first card taller than the others: 276 against 247. The second card has
    // no slot list and the third has one slot, and those two share the lower height.
    Json slots = Json::array();
    for (int i = 0; i < 3; ++i)
        slots.push_back({ { "startTime", "09:00" }, { "endTime", "10:00" } });
    server.reply("POST", "/app/serveRole/findServeList",
        pageReply(Json::array({ { { "id", 101 }, { "title", "单板入门" }, { "price", 0 }, { "startTime", "" }, { "endTime", "2027-01-07" },
                                    { "listVOS", Json::array({ { { "name", "万龙" } } }) }, { "dateTimesVOList", slots } },
            { { "id", 102 }, { "title", "无时段" } },
            { { "id", 103 }, { "title", "一个时段" }, { "dateTimesVOList", Json::array({ slots[0] }) } } })));
    server.reply("POST", "/app/userCert/findListUser",
        pageReply(Json::array({ { { "id", "1" }, { "certName", "国家二级" }, { "certInfo", "单板教练" }, { "url", "a,b" } } })));
    server.reply("POST", "/app/userVideo/findListUser", pageReply(Json::array({ { { "id", "1" }, { "name", "刻滑" }, { "url", "https://v.example.test/1.mp4" } } })));
    server.reply("POST", "/app/serveOrder/findList",
        pageReply(Json::array({ { { "star", 4 }, { "name", "用户甲" }, { "appraise", "讲解很细致" }, { "finishTime", "2027-01-05" } },
            { { "star", 2 }, { "name", "用户乙" } } })));
    // All four list replies are registered before this point, because the courses tab loads as
    // soon as the header answers.
    auto page = openPage();

    auto& courses = *dynamic_cast<FNCoachDetailsCourseVC*>(container(*page).page(0));
    ASSERT_EQ(table(courses).numberOfRowsInSection(0), 3);
    EXPECT_EQ(courses.heightForRowAtIndexPath(table(courses), ui::IndexPath::forRow(0, 0)), 276);
    EXPECT_EQ(courses.heightForRowAtIndexPath(table(courses), ui::IndexPath::forRow(1, 0)), 247);
    EXPECT_EQ(courses.heightForRowAtIndexPath(table(courses), ui::IndexPath::forRow(2, 0)), 247);
    auto* course = dynamic_cast<FNCoachDetailsCourseCell*>(table(courses).visibleCells().at(0));
    ASSERT_TRUE(course);
    // The start day is an empty string here, so the label shows the end day alone, with no
    // separator before it.
    EXPECT_EQ(partNamed<ui::Label>(*course, "dateLabel").text(), "2027-01-07");
    EXPECT_EQ(partNamed<ui::Label>(*course, "priceLabel").text(), "¥0.00");
    // Frames are read only after a layout pass; before it they need not match the card's contents.
    course->layoutIfNeeded();
    EXPECT_EQ(partNamed<ui::View>(*course, "timeView").frame().height(), 73);
    // The details request gets an empty object, so the id checked below comes from the record of
    // the tapped card. That record also lists one resort.
    server.reply("POST", "/app/serveRole/findOneDetail", jsonReply(200, "成功", Json::object()));
    partNamed<ui::Button>(*course, "bookButton").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.settle();
    auto* details = dynamic_cast<FNCourseDetailsVC*>(top());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->testView().sModel.itemId, 101);
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveRole/findOneDetail").back(), (Json { { "id", 101 } }));
    EXPECT_EQ(findViewNamed(*details->view(), "snowView")->subviews().size(), 1u);
    // The details screen is taken off again, so that the tabs of the coach page are on top for the
    // steps that follow.
    navigation->popViewController(false);
    app.settle();

    auto& certificates = tab<FNCoachDetailsCertificateVC>(*page, 1);
    // The fixed part of the row scales with the screen: at a width of 375 it is 164, and the
    // height of the wrapped certificate text is added to it.
    EXPECT_EQ(certificates.heightForRowAtIndexPath(table(certificates), ui::IndexPath::forRow(0, 0)),
        textHeight("单板教练") + std::ceil(W() * 164 / 375));
    auto* certificate = dynamic_cast<FNCoachDetailsCertificateCell*>(table(certificates).visibleCells().at(0));
    ASSERT_TRUE(certificate);
    // The url "a,b" is split into two pictures of 90 by 90. The second starts at 105 and ends at
    // 195, and the content runs 10 further, to 205.
    auto* strip = dynamic_cast<ui::ScrollView*>(partNamed<ui::View>(*certificate, "picContentView").subviews().at(0).get());
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->subviews().size(), 2u);
    EXPECT_EQ(strip->subviews()[1]->frame(), ui::Rect(105, 0, 90, 90));
    EXPECT_EQ(strip->contentSize().width, 205);

    auto& videos = tab<FNCoachDetailsVideoVC>(*page, 2);
    EXPECT_EQ(videos.heightForRowAtIndexPath(table(videos), ui::IndexPath::forRow(0, 0)), std::ceil(W() * 172 / 375));
    auto* video = dynamic_cast<FNCoachDetailsVideoCell*>(table(videos).visibleCells().at(0));
    ASSERT_TRUE(video);
    // The list of played urls is static, so whatever earlier code played is dropped before the
    // button is pressed.
    browser::PhotoBrowser::clearPlayed();
    partNamed<ui::Button>(*video, "videoButton").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(browser::PhotoBrowser::playedUrls(), std::vector<std::string> { "https://v.example.test/1.mp4" });
    EXPECT_TRUE(navigation->view()->viewWithIdentifier("photoBrowser")) << "over the navigation view";

    auto& ratings = tab<FNCoachDetailsEvaluateVC>(*page, 3);
    // A rating with text takes the text height plus 180. One without text is a fixed 165 and not
    // 180 with an empty text, so the two cases are checked apart.
    EXPECT_EQ(ratings.heightForRowAtIndexPath(table(ratings), ui::IndexPath::forRow(0, 0)), textHeight("讲解很细致") + 180);
    EXPECT_EQ(ratings.heightForRowAtIndexPath(table(ratings), ui::IndexPath::forRow(1, 0)), 165);
    auto cells = table(ratings).visibleCells();
    ASSERT_EQ(cells.size(), 2u);
    auto* rated = dynamic_cast<FNCoachDetailsEvaluateCell*>(cells[0]);
    auto* plain = dynamic_cast<FNCoachDetailsEvaluateCell*>(cells[1]);
    ASSERT_TRUE(rated && plain);
    EXPECT_EQ(partNamed<ui::Label>(*rated, "timeLabel").text(), "发表于: 2027-01-05");
    EXPECT_EQ(partNamed<ui::Label>(*plain, "timeLabel").text(), "发表于:        ");
    auto* stars = findViewNamed<rating::StarRatingView>(*rated, "starView");
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->score(), 4);
    // The stars are placed from the right edge of the caption, so the cell must be laid out before
    // either frame is compared.
    rated->layoutIfNeeded();
    EXPECT_EQ(stars->frame().x(), partNamed<ui::Label>(*rated, "userReviewLabel").frame().maxX() + 8);
    // Five stars of 18 with four gaps of 8 between them: 90 + 32 = 122.
    EXPECT_EQ(stars->frame().width(), 5 * 18 + 4 * 8);
}

TEST_F(CoachPage, TheSkiAssistCentreOpensACoachFromItsList)
{
    server.reply("POST", "/app/userPersonaInfo/findList", jsonReply(200, "成功", Json { { "list", Json::array({ Json { { "id", "7" }, { "userUid", "10001" }, { "name", "雪山飞狐" }, { "skill", "3" } } }) } }));
    server.reply("POST", "/app/userPersonaInfo/findOne", jsonReply(200, "成功", kHeader));
    auto centre = open<FNAidCenterVC>();
    waitForReplies();
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 0));
    app.settle();
    auto* page = dynamic_cast<FNCoachDetailsVC*>(top());
    ASSERT_TRUE(page);
    // The list row has both an id, "7", and a userUid, "10001". The page must be opened with the
    // userUid, since its header and tabs ask by it.
    EXPECT_EQ(page->userUid, "10001");
    waitForReplies();
}

}
