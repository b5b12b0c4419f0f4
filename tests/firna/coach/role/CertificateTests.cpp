// The coach's or talent's certificates: the list and the form, against a loopback app server
// with an object store.
#include "../CoachViews.h"
#include "ListsFixture.h"
#include "firna/coach/role/FNCertificateModels.h"
#include "firna/coach/role/FNMyCertificateCell.h"
#include "firna/coach/role/FNUploadCertificateVC.h"

#include "Replies.h"
#include "firna/coach/role/FNMyCertificateVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// Builds one certificate record as the list answer carries it. The default url holds three
// comma-joined addresses, so a record stands for three stored pictures. Its userUid is the string
// "7", which the editing test expects back unchanged.
Json certificate(int id, const std::string& url = "https://img.example.test/1.png,https://img.example.test/2.png,https://img.example.test/3.png")
{
    return { { "id", id }, { "userUid", "7" }, { "certName", "国家二级教练" }, { "certInfo", "单板" }, { "url", url } };
}

class Certificates : public ListsScreenTest {
protected:
    // The base set-up runs first, then the sign-in values are stored before a screen opens. The
    // observer counts the "addNewCertificate" posts, so a test can tell that a save or a deletion
    // was announced exactly once.
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        token = core::NotificationCenter::defaultCenter().addObserver("addNewCertificate", [this](const core::Notification&) { ++announced; });
    }
    // Opens the list with no certificates, then pushes the form on top of it, so that a finished
    // form has the list to go back to. Type 1 hands the record to the form for editing; with
    // another type the record is ignored. The form's fields are set before the push because its
    // view may load then.
    std::shared_ptr<FNUploadCertificateVC> openForm(int64_t type, const Json& record = Json::object())
    {
        server.reply("POST", "/app/userCert/findList", pageReply(Json::array()));
        list = open<FNMyCertificateVC>([](FNMyCertificateVC& l) { l.itemId = 7; });
        waitForReplies();
        auto form = std::make_shared<FNUploadCertificateVC>();
        form->type = type;
        form->itemId = 7;
        if (type == 1)
            form->defaultModel = FNUserCertificateInfoModel::fromJson(record);
        navigation->pushViewController(form, false);
        app.settle();
        return form;
    }
    // Time moves on before the press so that a toast from the previous step can go away and is not
    // taken for the new one.
    void save(FNUploadCertificateVC& form)
    {
        app.advance(1.5);
        press(form, "saveButton");
        waitForReplies();
    }
    // A freshly picked picture: it has an image and no stored address, so the form has to upload
    // it.
    static photopicker::PhotoModel photo()
    {
        photopicker::PhotoModel model;
        model.thumbPhoto = ui::Image::withColor(ui::Color::black(), { 40, 40 });
        return model;
    }
    std::shared_ptr<FNMyCertificateVC> list;
    int announced = 0;
    core::ObserverToken token;
};

// Looks only at the table's direct children and decides on the first empty view found. A hidden
// empty view counts as false even when its text matches, and so does a table without one.
bool emptyViewSays(ui::TableView& table, const std::string& text)
{
    for (const auto& child : table.subviews())
        if (auto* empty = dynamic_cast<LPNoDataView*>(child.get()))
            return !empty->isHidden() && empty->label->text() == text;
    return false;
}

TEST_F(Certificates, TheListPages)
{
    // Seven records are fewer than the page size of 20, so there is no second page to fetch and
    // the footer is expected to be hidden.
    Json seven = Json::array();
    for (int i = 0; i < 7; ++i)
        seven.push_back(certificate(i + 1));
    // The answer has to be in place before the list opens, since opening sends the first request.
    server.reply("POST", "/app/userCert/findList", pageReply(seven));
    list = open<FNMyCertificateVC>([](FNMyCertificateVC& l) { l.itemId = 7; });
    waitForReplies();
    EXPECT_EQ(list->title(), "我的证书");
    EXPECT_EQ(bodies("/app/userCert/findList").front(), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
    auto& table = partNamed<ui::TableView>(*list, "tableview");
    EXPECT_EQ(table.numberOfRowsInSection(0), 7);
    EXPECT_EQ(list->testView().footerState, NetPagerFooterState::Hidden);
    auto* cell = dynamic_cast<FNMyCertificateCell*>(table.visibleCells().at(0));
    ASSERT_TRUE(cell);
    const double W = ui::Screen::main().width;
    auto& strip = partNamed<ui::ScrollView>(*cell, "pictureStrip");
    ASSERT_EQ(strip.subviews().size(), 3u);
    // On a screen 375 points wide the side is ceil(90) = 90 and the step ceil(100.0125) = 101, so
    // the third picture starts at 202 and the content is 303 wide.
    EXPECT_EQ(strip.subviews()[2]->frame(), ui::Rect(2 * std::ceil(0.2667 * W), 0, std::ceil(0.24 * W), std::ceil(0.24 * W)));
    EXPECT_EQ(strip.contentSize().width, 3 * std::ceil(0.2667 * W));
    // The strip is W − ceil(0.08 W) wide, inside the card; its first picture lines up with the name.
    cell->layoutIfNeeded();
    EXPECT_EQ(strip.frame().width(), W - std::ceil(0.08 * W));
    EXPECT_GE(strip.frame().x(), partNamed<ui::View>(*cell, "card").frame().x());
    EXPECT_LE(strip.frame().maxX(), partNamed<ui::View>(*cell, "card").frame().maxX());
    // A picture at content position 0 shows at the strip's x less its scroll offset. The strip may
    // therefore begin left of the name, as long as its offset moves the first picture back in line
    // with it.
    EXPECT_EQ(strip.frame().x() - strip.contentOffset().x, partNamed<ui::Label>(*cell, "nameLabel").frame().x());

    // A full page of 20 leaves it open whether more follow, so the footer must stay idle and
    // scrolling to the end must ask again.
    Json twenty = Json::array();
    for (int i = 0; i < 20; ++i)
        twenty.push_back(certificate(i + 1));
    // The two one-time answers are used up in order: the pull-down gets the full page, the scroll
    // to the bottom gets the empty one. The empty page ends the paging and leaves the 20 rows in
    // place.
    server.replyOnce("POST", "/app/userCert/findList", devserver::Reply::json(pageReply(twenty)));
    server.replyOnce("POST", "/app/userCert/findList", devserver::Reply::json(pageReply(Json::array())));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_EQ(list->testView().footerState, NetPagerFooterState::Idle);
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_EQ(table.numberOfRowsInSection(0), 20);
    EXPECT_EQ(list->testView().footerState, NetPagerFooterState::NoMoreData);

    // The form's own announcement is posted by hand here; the list must load again from it,
    // without being reopened.
    server.reply("POST", "/app/userCert/findList", pageReply(Json::array()));
    core::NotificationCenter::defaultCenter().post("addNewCertificate");
    waitForReplies();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_TRUE(emptyViewSays(table, "您未上传证书"));

    // The add button opens an empty form with the persona record's id.
    ASSERT_TRUE(driver.tap("#addButton"));
    app.settle();
    auto* form = dynamic_cast<FNUploadCertificateVC*>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "上传证书");
    EXPECT_EQ(form->itemId, 7);
    EXPECT_TRUE(partNamed(*form, "deleteButton").isHidden());
}

TEST_F(Certificates, AddingChecksUploadsAndSendsThePersonaId)
{
    // Each save below gets one step further: pictures first, then the name, then the description.
    // Each step supplies only what the last toast asked for, which pins the order of the checks.
    auto form = openForm(0);
    EXPECT_EQ(partNamed<ui::Button>(*form, "saveButton").currentTitle(), "提交");
    save(*form);
    EXPECT_TRUE(driver.showsToast("请先上传证书照片"));
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo(), photo() });
    EXPECT_EQ(partNamed<ui::Label>(*form, "pictureLabel").text(), "证书照片2/9");
    save(*form);
    EXPECT_TRUE(driver.showsToast("请输入证书名称"));
    partNamed<ui::TextField>(*form, "nameField").setText("国家二级教练");
    save(*form);
    EXPECT_TRUE(driver.showsToast("请输入证书描述"));
    // Two pictures were already chosen during the last two refused saves, yet nothing was stored:
    // the uploads wait until all the checks have passed.
    EXPECT_TRUE(server.objectPaths().empty());
    partNamed<ui::TextView>(*form, "infoView").setText("单板");

    server.reply("POST", "/app/userCert/insert", jsonReply(200, "上传成功"));
    save(*form);
    EXPECT_EQ(server.objectPaths().size(), 2u);
    auto sent = bodies("/app/userCert/insert");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["userUid"], 7);
    // A new certificate sends the id given to the form, a number. An edited one sends the record's
    // own userUid, a string.
    EXPECT_TRUE(sent[0]["userUid"].is_number());
    EXPECT_EQ(photopicker::splitUrls(sent[0]["url"].get<std::string>()).size(), 2u);
    // An accepted save closes the form, back to the list below it, and is announced once.
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(announced, 1);
}

TEST_F(Certificates, EditingKeepsStoredPictures)
{
    auto form = openForm(1, certificate(4));
    EXPECT_EQ(form->title(), "编辑证书");
    EXPECT_EQ(partNamed<ui::Button>(*form, "saveButton").currentTitle(), "保存");
    EXPECT_FALSE(partNamed<ui::Button>(*form, "deleteButton").isHidden());
    // The comparison is exact: the text set while loading begins with a space, the one written
    // after a change of pictures does not.
    EXPECT_EQ(partNamed<ui::Label>(*form, "pictureLabel").text(), " 证书照片3/9");
    EXPECT_EQ(partNamed<ui::TextField>(*form, "nameField").text(), "国家二级教练");

    // Only the name changed: no upload, the load-time addresses.
    server.reply("POST", "/app/userCert/modify", jsonReply(200, "保存成功"));
    partNamed<ui::TextField>(*form, "nameField").setText("国家一级教练");
    save(*form);
    auto sent = bodies("/app/userCert/modify");
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared, so an extra or missing key fails too. The url must be the loaded
    // string itself, with the same addresses in the same order.
    EXPECT_EQ(sent[0], (Json { { "certName", "国家一级教练" }, { "certInfo", "单板" }, { "id", 4 }, { "userUid", "7" }, { "url", certificate(4)["url"] } }));
    EXPECT_TRUE(server.objectPaths().empty());
    EXPECT_EQ(announced, 1);

    // A new picture: the label counts it; only it is uploaded, after the kept ones.
    form = openForm(1, certificate(4));
    partNamed<photopicker::PhotoView>(*form, "photoView").addModels({ photo() });
    EXPECT_EQ(partNamed<ui::Label>(*form, "pictureLabel").text(), "证书照片4/9");
    save(*form);
    sent = bodies("/app/userCert/modify");
    // The server keeps the bodies of earlier requests, so the second save of this test is at index
    // 1.
    ASSERT_EQ(sent.size(), 2u);
    auto urls = photopicker::splitUrls(sent[1]["url"].get<std::string>());
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[0], "https://img.example.test/1.png");
    // Three stored addresses take places 0 to 2, so the new picture's is at index 3, and one
    // stored object shows that the kept ones were not uploaded again.
    EXPECT_NE(urls[3].find("/image/0_"), std::string::npos);
    EXPECT_EQ(server.objectPaths().size(), 1u);

    // Every picture removed: the check stops the save.
    form = openForm(1, certificate(4));
    // The remaining pictures move up after each removal, so index 0 is valid all three times.
    for (int i = 0; i < 3; ++i)
        partNamed<photopicker::PhotoView>(*form, "photoView").deleteModelAt(0);
    save(*form);
    EXPECT_TRUE(driver.showsToast("请先上传证书照片"));
    // The count is still that of the two earlier saves.
    EXPECT_EQ(bodies("/app/userCert/modify").size(), 2u);
}

TEST_F(Certificates, DeletingAsksFirst)
{
    auto form = openForm(1, certificate(4));
    // The deletion would be accepted from the start, so it is the alert alone that holds it back
    // after 取消.
    server.reply("POST", "/app/userCert/deleted", jsonReply(200, "删除成功"));
    press(*form, "deleteButton");
    app.settle();
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);
    EXPECT_TRUE(server.requests("/app/userCert/deleted").empty());
    press(*form, "deleteButton");
    app.settle();
    ASSERT_TRUE(driver.tap("确认"));
    waitForReplies();
    // Only the record's id is sent, and only once, although the button was pressed twice.
    EXPECT_EQ(bodies("/app/userCert/deleted"), (std::vector<Json> { Json { { "id", 4 } } }));
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(announced, 1);
}

}
