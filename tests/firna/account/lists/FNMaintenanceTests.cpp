/*
 * Tests the maintenance request form, the history list it leads to and the cells of that list,
 * against a scripted server that also stores the uploaded pictures. Submitting uploads the chosen
 * pictures first, then checks the fields, then sends the request with the picture addresses joined
 * in "img"; success pushes the history. The history splits that string again to build each row's
 * picture strip, so the form and the cell have to agree on its format. Tests register replies
 * before the step that sends a request, and wait for the replies before they check anything. The
 * layout tests work out the expected heights from measured text plus fixed margins, on a screen
 * 375 wide.
 */
#include "ListViews.h"
#include "ListsFixture.h"
#include "Noise.h"

#include "firna/account/lists/FNMaintenanceListCell.h"
#include "firna/account/lists/FNMaintenanceListController.h"
#include "firna/account/lists/FNMaintenanceServiceVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/net/ApiClients.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"

namespace {

using lists_test::part;

// Opens the form, fills its fields and picks pictures the way a user would, through the named
// views.
class MaintenanceForm : public ListsScreenTest {
protected:
    void TearDown() override
    {
        // The album is shared by the whole process, so it is reset after each test to keep one
        // test's use of it from reaching the next.
        photopicker::Album::shared().reset();
        ListsScreenTest::TearDown();
    }
    std::shared_ptr<FNMaintenanceServiceVC> openForm()
    {
        // The form itself may not need this reply, but the history does: it asks this path as soon
        // as a submitted form or the history button opens it.
        server.reply("POST", "/app/maintenance/find", pageReply(core::Json::array()));
        return open<FNMaintenanceServiceVC>();
    }
    void fill(const std::string& content, const std::string& phone)
    {
        // An empty string leaves its field untouched, which is how a case stands for a field the
        // user never filled. A failing ASSERT in this helper ends the helper only, not the test
        // that called it.
        if (!content.empty()) {
            ASSERT_TRUE(driver.paste("#textView", content));
        }
        if (!phone.empty()) {
            ASSERT_TRUE(driver.paste("#contactField", phone));
        }
    }
    // Chooses the album's first `count` pictures through the picker, as the user does.
    void choosePictures(size_t count)
    {
        ASSERT_TRUE(driver.tap("#photoAddButton"));
        app.settle();
        auto items = driver.raw().findAll("#albumItem");
        // Checked before the taps, since the loop below indexes the first `count` items without
        // looking further.
        ASSERT_GE(items.size(), count);
        // findAll lists the top-most first; tap in album order.
        std::vector<ui::View*> ordered(items.rbegin(), items.rend());
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(driver.raw().tapView(*ordered[i]));
        ASSERT_TRUE(driver.tap("#pickerDoneButton"));
        app.settle();
    }
};

TEST_F(MaintenanceForm, ChecksTheFieldsInOrderAndSendsNothingOnAFailure)
{
    struct Case {
        std::string content, phone, toast;
    };
    // The first row has both fields empty and expects the content message, so content is checked
    // before the phone. The last two numbers fail for different reasons: 12900001111 has the right
    // length but a wrong second digit, 1390000111 has only 10 digits.
    const Case cases[] = {
        { "", "", "请填写维保服务内容" },
        { "", "13900001111", "请填写维保服务内容" },
        { "头盔灯不亮", "", "请输入正确的手机号" },
        { "头盔灯不亮", "12900001111", "请输入正确的手机号" },
        { "头盔灯不亮", "1390000111", "请输入正确的手机号" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content + "/" + c.phone);
        auto form = openForm();
        fill(c.content, c.phone);
        ASSERT_TRUE(driver.tap("#submitButton"));
        waitForReplies();
        EXPECT_TRUE(driver.showsToast(c.toast));
        EXPECT_TRUE(server.requests("/app/maintenance/insert").empty());
        // Neighbouring cases expect the same text, so time moves on between them; a toast still on
        // screen could otherwise pass for the next one.
        app.advance(1.1);
    }
}

TEST_F(MaintenanceForm, ARequestWithoutPicturesSendsAnEmptyImgAndOpensTheHistory)
{
    server.reply("POST", "/app/maintenance/insert", statusReply(200, "提交成功"));
    auto form = openForm();
    EXPECT_EQ(form->title(), "维保服务");
    fill("头盔灯不亮", "13900001111");
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();

    auto sent = bodies("/app/maintenance/insert");
    ASSERT_EQ(sent.size(), 1u);
    // Without pictures "img" is sent as an empty string, not left out, and nothing is uploaded.
    EXPECT_EQ(sent[0], (core::Json { { "content", "头盔灯不亮" }, { "phone", "13900001111" }, { "img", "" } }));
    EXPECT_TRUE(server.objectPaths().empty());
    auto* history = dynamic_cast<FNMaintenanceListController*>(top());
    ASSERT_NE(history, nullptr);
    // The form stays filled underneath.
    EXPECT_EQ(part<ui::TextView>(*form, "textView").text(), "头盔灯不亮");
    EXPECT_EQ(part<ui::TextField>(*form, "contactField").text(), "13900001111");
}

TEST_F(MaintenanceForm, PicturesAreUploadedInOrderBeforeTheRequest)
{
    server.reply("POST", "/app/maintenance/insert", statusReply(200, "提交成功"));
    auto form = openForm();
    // The white photo view fills its container from the top left, lined up with the fields; its
    // tiles stand 12 inside it. It takes the height of its tiles and the container grows with it.
    EXPECT_EQ(part<photopicker::PhotoView>(*form, "photoView").frame().origin, ui::Point(0, 0));
    // 8% of 375 is 30, so the photo view is 345 wide.
    EXPECT_EQ(part<photopicker::PhotoView>(*form, "photoView").frame().width(), 375 - std::ceil(0.08 * 375));
    EXPECT_EQ(part<photopicker::PhotoView>(*form, "photoView").backgroundColor(), ui::Color::whiteColor());
    const ui::Rect container = part<ui::View>(*form, "SelectPhotoView").frame();
    EXPECT_EQ(container.x(), part<ui::TextField>(*form, "contactField").frame().x());
    EXPECT_EQ(container.maxX(), part<ui::TextField>(*form, "contactField").frame().maxX());
    auto* add = part<photopicker::PhotoView>(*form, "photoView").viewWithIdentifier("photoAddButton");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->frame().origin, ui::Point(12, 12));
    // 24 for the two side margins and 24 between three tiles leave (345 - 48) / 3 = 99 for each,
    // so the first tile ends at 12 + 99 = 111.
    EXPECT_EQ(add->frame().maxX(), (part<photopicker::PhotoView>(*form, "photoView").bounds().width() - 24 - 24) / 3 + 12);
    const double startHeight = form->testView().PhotoView_height;
    EXPECT_EQ(startHeight, part<photopicker::PhotoView>(*form, "photoView").frame().height());
    // With only the add tile there is one row, and 12 below it closes the view, the same as the
    // margin above.
    EXPECT_EQ(add->frame().maxY() + 12, startHeight);
    // Three pictures fill the first row of three, which pushes the add tile into a second one and
    // makes the view grow.
    choosePictures(3);
    ASSERT_EQ(form->testView().pictureArray.size(), 3u);
    EXPECT_GT(form->testView().PhotoView_height, startHeight); // a second row for the add tile
    EXPECT_EQ(form->testView().PhotoView_height, part<photopicker::PhotoView>(*form, "photoView").frame().height());
    // The container has to follow the photo view's height.
    EXPECT_EQ(part<ui::View>(*form, "SelectPhotoView").frame().height(), form->testView().PhotoView_height);

    fill("头盔灯不亮", "13900001111");
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();

    auto sent = bodies("/app/maintenance/insert");
    ASSERT_EQ(sent.size(), 1u);
    const std::string img = sent[0]["img"];
    // Read back with the same function the history cell uses, so the test also shows that the
    // form's string suits its reader.
    auto addresses = FNMaintenanceListCell::pictureAddresses(img);
    ASSERT_EQ(addresses.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(addresses[i]);
        // The test server is the picture store too, so each address starts with its base URL;
        // cutting that off leaves the path under which the object was stored.
        const std::string path = addresses[i].substr(server.baseUrl().size());
        // Only the start of the name is fixed: the picture's index and an underscore, such as
        // "/lists/image/0_" for the first. What follows is not checked.
        EXPECT_EQ(path.rfind("/lists/image/" + std::to_string(i) + "_", 0), 0u);
        auto stored = server.object(path);
        ASSERT_TRUE(stored.has_value());
        // Comparing the bytes as well as the index shows that address i belongs to picture i, so
        // the order of choosing survives the upload.
        EXPECT_EQ(*stored, form->testView().pictureArray[i].thumbPhoto->pngData());
    }
    EXPECT_NE(dynamic_cast<FNMaintenanceListController*>(top()), nullptr);
}

TEST_F(MaintenanceForm, AFailedUploadSendsNothingAndKeepsTheForm)
{
    auto form = openForm();
    choosePictures(2);
    fill("头盔灯不亮", "13900001111");
    // The pattern matches only names with index 1, so the second of the two pictures fails. One
    // failed upload is enough to hold back the whole request.
    server.reply("PUT", "/lists/image/1_*", devserver::Reply::json("<Error/>", 500));
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();

    EXPECT_TRUE(driver.showsToast("上传失败"));
    EXPECT_TRUE(server.requests("/app/maintenance/insert").empty());
    EXPECT_EQ(top(), form.get());
    EXPECT_EQ(part<ui::TextView>(*form, "textView").text(), "头盔灯不亮");
    EXPECT_EQ(part<ui::TextField>(*form, "contactField").text(), "13900001111");
    // The chosen pictures stay in the form too, which the second attempt below relies on.
    EXPECT_EQ(form->testView().pictureArray.size(), 2u);

    // Once the store takes the pictures again, the same form goes out with them.
    server.clearReplies();
    server.reply("POST", "/app/maintenance/insert", statusReply(200, "提交成功"));
    // Lets time pass after the failure toast before the form is submitted again.
    app.advance(1.1);
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();
    auto sent = bodies("/app/maintenance/insert");
    ASSERT_EQ(sent.size(), 1u);
    // Both pictures are in the request, not just the one that failed before.
    EXPECT_EQ(FNMaintenanceListCell::pictureAddresses(sent[0]["img"]).size(), 2u);
}

TEST_F(MaintenanceForm, ACutPictureIsSaidToBeUnreadableAndNothingIsSent)
{
    auto form = openForm();
    // Four bytes for each of the 64 x 64 pixels. Noise hardly compresses, so the JPEG is long and
    // half of it still reaches well past the header.
    const std::vector<uint8_t> noise = testing_support::noiseBytes(64 * 64 * 4, 2);
    const std::string jpeg = ui::encodeJpeg(64, 64, noise.data(), 90);
    photopicker::PhotoModel cut;
    // Half a file is still accepted as an image, which the assertion below confirms; that it
    // cannot be read only comes out when the form is submitted.
    cut.thumbPhoto = ui::Image::fromData(jpeg.substr(0, jpeg.size() / 2));
    ASSERT_TRUE(cut.thumbPhoto);
    // The picture goes straight into the photo view instead of through the picker, because this
    // test needs one that is cut.
    part<photopicker::PhotoView>(*form, "photoView").addModels({ cut });
    fill("头盔灯不亮", "13900001111");
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast(Api::kPictureUnreadableText));
    EXPECT_TRUE(server.objectPaths().empty());
    EXPECT_TRUE(server.requests("/app/maintenance/insert").empty());
    EXPECT_EQ(top(), form.get());
}

// The upload comes before the field checks. An empty description therefore still leaves one stored
// picture, while the request itself is not sent. Moving the checks to the front would change this
// count to 0.
TEST_F(MaintenanceForm, TheChecksRunAfterTheUpload)
{
    auto form = openForm();
    choosePictures(1);
    fill("", "13900001111");
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();
    EXPECT_EQ(server.objectPaths().size(), 1u);
    EXPECT_TRUE(driver.showsToast("请填写维保服务内容"));
    EXPECT_TRUE(server.requests("/app/maintenance/insert").empty());
}

// A refusal by the server shows the server's text and pushes nothing, so the user is still on the
// form.
TEST_F(MaintenanceForm, ARefusedRequestToastsAndStays)
{
    server.reply("POST", "/app/maintenance/insert", statusReply(500, "今日提交次数已满"));
    auto form = openForm();
    fill("头盔灯不亮", "13900001111");
    ASSERT_TRUE(driver.tap("#submitButton"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("今日提交次数已满"));
    EXPECT_EQ(top(), form.get());
}

TEST_F(MaintenanceForm, TheDescriptionStopsAtTwoHundredCharacters)
{
    auto form = openForm();
    // Plain ASCII, so size(), which counts bytes, also counts characters: 210 go in and 200
    // remain.
    ASSERT_TRUE(driver.paste("#textView", std::string(210, 'a')));
    app.settle();
    EXPECT_EQ(part<ui::TextView>(*form, "textView").text().size(), 200u);
}

TEST_F(MaintenanceForm, TheHistoryButtonOpensANewList)
{
    auto form = openForm();
    ASSERT_TRUE(driver.tap("#historyButton"));
    waitForReplies();
    auto* first = dynamic_cast<FNMaintenanceListController*>(top());
    ASSERT_NE(first, nullptr);
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.tap("#historyButton"));
    waitForReplies();
    auto* second = dynamic_cast<FNMaintenanceListController*>(top());
    ASSERT_NE(second, nullptr);
    // Two requests, rather than two different pointers, show that the second list is new: the
    // first may be gone after the pop, and its address could be used again.
    EXPECT_EQ(bodies("/app/maintenance/find").size(), 2u);
    EXPECT_EQ(bodies("/app/maintenance/find")[1], (core::Json { { "page", 1 }, { "size", 20 }, { "data", core::Json::object() } }));
}

core::Json request(const std::string& id, int status, const std::string& img, const std::string& content = "头盔灯不亮，充电后也不亮")
{
    // Only status 2 comes with a result; other states carry an empty one, as a request that nobody
    // has answered yet.
    return { { "id", id }, { "status", status }, { "img", img }, { "content", content }, { "createTime", "2023-12-01 10:00:00" },
        { "result", status == 2 ? "已更换灯板" : "" }, { "phone", "13900001111" } };
}

// Opens the history and fetches its rows as cells of the expected class.
class MaintenanceHistory : public ListsScreenTest {
protected:
    std::shared_ptr<FNMaintenanceListController> openList()
    {
        auto screen = open<FNMaintenanceListController>();
        waitForReplies();
        return screen;
    }
    FNMaintenanceListCell* row(FNMaintenanceListController& screen, long index)
    {
        // Layout first, so that the row asked for exists. Null means that there is no such row or
        // its cell is of another class.
        part<ui::TableView>(screen, "tableview").layoutIfNeeded();
        return dynamic_cast<FNMaintenanceListCell*>(part<ui::TableView>(screen, "tableview").cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
};

// The history uses the general empty view but gives it its own picture, text and font, so all of
// these are checked.
TEST_F(MaintenanceHistory, AnEmptyHistoryShowsItsOwnPictureAndText)
{
    server.reply("POST", "/app/maintenance/find", pageReply(core::Json::array()));
    auto screen = openList();
    EXPECT_EQ(screen->title(), "历史维保记录");
    EXPECT_TRUE(driver.shows("暂无维保记录"));
    LPNoDataView* empty = nullptr;
    for (auto& subview : part<ui::TableView>(*screen, "tableview").subviews())
        if (auto* found = dynamic_cast<LPNoDataView*>(subview.get()))
            empty = found;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->imageView->image()->name(), "weibaojilu");
    EXPECT_EQ(empty->label->font(), ui::Font::system(15, ui::FontWeight::Medium));
    EXPECT_EQ(empty->label->textColor().hexText(), "#1D253D");
}

// The second page brings 2 rows where 20 were asked for, and with them the stated total of 22. The
// list ends there, without a further request that would return an empty page.
TEST_F(MaintenanceHistory, PagesAppendAndAShortPageEndsTheList)
{
    core::Json first = core::Json::array();
    for (int i = 0; i < 20; ++i)
        first.push_back(request("r" + std::to_string(i), 1, ""));
    server.replyOnce("POST", "/app/maintenance/find", devserver::Reply::json(pageReply(first, 22)));
    auto screen = openList();
    ASSERT_EQ(screen->testView().ArrList.size(), 20u);

    server.replyOnce("POST", "/app/maintenance/find", devserver::Reply::json(pageReply(core::Json::array({ request("r20", 2, ""), request("r21", 1, "") }), 22)));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    auto sent = bodies("/app/maintenance/find");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["page"], 2);
    ASSERT_EQ(screen->testView().ArrList.size(), 22u);
    EXPECT_EQ(screen->testView().ArrList[21].itemId, "r21");
    EXPECT_EQ(refresh::RefreshFooter::of(part<ui::TableView>(*screen, "tableview"))->state(), refresh::State::NoMoreData);
}

TEST_F(MaintenanceHistory, RowsShowStateResultAndPictures)
{
    core::Json rows = core::Json::array();
    rows.push_back(request("done", 2, "http://127.0.0.1:1/a.jpg,http://127.0.0.1:1/b.jpg,http://127.0.0.1:1/c.jpg"));
    rows.push_back(request("waiting", 1, ""));
    server.reply("POST", "/app/maintenance/find", pageReply(rows));
    auto screen = openList();

    // Rows are the text's height and 247 for a processed request (97 for a waiting one), 120 (105)
    // more with pictures; each card fills its row but for 25 between cards, and the result area
    // reaches 20 above the card's foot (its title 12 under its top, the answer from 40).
    const double text = ui::TextMetrics::measure("头盔灯不亮，充电后也不亮", ui::Font::system(15, ui::FontWeight::Medium), 375 - 74).height;
    // The answer is inset by another 24 inside the result area, which leaves 277.
    const double answer = ui::TextMetrics::measure("已更换灯板", ui::Font::system(14), 375 - 74 - 24).height;
    EXPECT_DOUBLE_EQ(part<ui::TableView>(*screen, "tableview").rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 247 + 120 + text);
    EXPECT_DOUBLE_EQ(part<ui::TableView>(*screen, "tableview").rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(), 97 + text);

    auto* done = row(*screen, 0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(part<ui::Label>(*done, "statusLabel").text(), "已处理");
    EXPECT_EQ(part<ui::Label>(*done, "statusLabel").textColor().hexText(), "#20B116");
    EXPECT_FALSE(part<ui::View>(*done, "resultView").isHidden());
    EXPECT_EQ(part<ui::Label>(*done, "resultLabel").text(), "已更换灯板");
    // With pictures the result area is pushed down by 120 more than the 15 a row without them has:
    // 15 + 120 = 135. That is the same 120 by which the row grows.
    EXPECT_EQ(done->testView().resultViewTopMagin, 135);
    EXPECT_FALSE(part<ui::View>(*done, "pictureView").isHidden());
    ASSERT_EQ(part<ui::View>(*done, "pictureView").subviews().size(), 1u);
    auto* strip = dynamic_cast<ui::ScrollView*>(part<ui::View>(*done, "pictureView").subviews()[0].get());
    ASSERT_NE(strip, nullptr);
    // Tiles of 90 stand 102 apart, so three take 3 * 102 = 306, including the 12 after the last
    // one, and the third starts at 2 * 102 = 204.
    EXPECT_EQ(strip->contentSize(), (ui::Size { 306, 90 }));
    ASSERT_EQ(strip->subviews().size(), 3u);
    EXPECT_EQ(strip->subviews()[2]->frame(), ui::Rect(204, 0, 90, 90));
    EXPECT_EQ(strip->subviews()[2]->layer().cornerRadius, 8);
    // The second tile shows the second address, so the strip keeps the order of "img".
    EXPECT_EQ(dynamic_cast<ui::ImageView*>(strip->subviews()[1].get())->imageURL(), "http://127.0.0.1:1/b.jpg");
    EXPECT_EQ(part<ui::Label>(*done, "timeLabel").text(), "2023-12-01 10:00:00");

    auto* waiting = row(*screen, 1);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(part<ui::Label>(*waiting, "statusLabel").text(), "等待工作人员处理");
    EXPECT_EQ(part<ui::Label>(*waiting, "statusLabel").textColor().hexText(), "#FF6600");
    EXPECT_TRUE(part<ui::View>(*waiting, "resultView").isHidden());
    EXPECT_TRUE(part<ui::View>(*waiting, "pictureView").isHidden());
    EXPECT_EQ(waiting->testView().resultViewTopMagin, 15);

    // Each card starts its time and its text on one line, ends 20 points under the last thing it
    // shows and stands in the middle of its row, so the cards keep even gaps.
    for (auto* cell : { done, waiting }) {
        // The table's layout places the cells; the frames inside a cell can be compared only after
        // the cell's own layout.
        cell->layoutIfNeeded();
        const ui::Rect card = cell->testView().card->frame();
        EXPECT_EQ(part<ui::Label>(*cell, "timeLabel").frame().x(), part<ui::Label>(*cell, "descLabel").frame().x());
        EXPECT_EQ(part<ui::Label>(*cell, "timeLabel").frame().y() - card.y(), 20);
        // A processed card ends under its result area. The waiting one shows neither pictures nor
        // a result, so its description is the last thing in it.
        const double last = part<ui::View>(*cell, "resultView").isHidden() ? part<ui::Label>(*cell, "descLabel").frame().maxY() : part<ui::View>(*cell, "resultView").frame().maxY();
        EXPECT_DOUBLE_EQ(card.maxY() - last, 20);
        // The space above the card equals the space below it. Of the 25 between two cards, each
        // row contributes half, 12.5 at either end.
        EXPECT_DOUBLE_EQ(card.y(), cell->bounds().height() - card.maxY());
        EXPECT_EQ(part<ui::View>(*cell, "resultView").frame().x(), part<ui::Label>(*cell, "descLabel").frame().x());
        EXPECT_EQ(part<ui::View>(*cell, "resultView").frame().maxX(), part<ui::Label>(*cell, "descLabel").frame().maxX());
    }
    EXPECT_DOUBLE_EQ(done->testView().card->frame().y(), waiting->testView().card->frame().y());
    EXPECT_DOUBLE_EQ(part<ui::View>(*done, "pictureView").frame().maxY() + 30, part<ui::View>(*done, "resultView").frame().y());
    // A short answer does not shrink the area: 135 is its least height, and only a longer answer
    // goes beyond it.
    EXPECT_DOUBLE_EQ(part<ui::View>(*done, "resultView").frame().height(), 135);
    EXPECT_DOUBLE_EQ(part<ui::Label>(*done, "resultLabel").frame().height(), answer);
    EXPECT_DOUBLE_EQ(done->testView().card->frame().height(), done->bounds().height() - 25);
}

// A long answer is read whole: the result area and the row grow with it.
TEST_F(MaintenanceHistory, ALongResultGrowsItsAreaAndRow)
{
    core::Json rows = core::Json::array();
    rows.push_back(request("done", 2, ""));
    const std::string answer = "已更换灯板，并检查了电池与充电口，请在使用前充满电；若仍不亮请联系客服再次寄回检修，我们会尽快处理。"
                               "寄回时请附上购买凭证与联系方式，检修期间可借用备用头盔，归还时请一并带回充电线与收纳袋。";
    // Replaces the short answer that request() gives to every processed row.
    rows[0]["result"] = answer;
    server.reply("POST", "/app/maintenance/find", pageReply(rows));
    auto screen = openList();
    auto* done = row(*screen, 0);
    ASSERT_NE(done, nullptr);
    done->layoutIfNeeded();
    const double answerHeight = ui::TextMetrics::measure(answer, ui::Font::system(14), 375 - 74 - 24).height;
    const double text = ui::TextMetrics::measure("头盔灯不亮，充电后也不亮", ui::Font::system(15, ui::FontWeight::Medium), 375 - 74).height;
    // The answer starts 40 below the top of the area and leaves 12 under it, hence 52. It must be
    // taller than 135 - 52 = 83 for the area to grow at all, otherwise the checks below would
    // prove nothing.
    ASSERT_GT(52 + answerHeight, 135) << "the fixture's answer is taller than the usual result area";
    EXPECT_DOUBLE_EQ(part<ui::Label>(*done, "resultLabel").frame().height(), answerHeight);
    EXPECT_DOUBLE_EQ(part<ui::View>(*done, "resultView").frame().height(), 52 + answerHeight);
    const ui::Rect card = done->testView().card->frame();
    // Compared with a tolerance, because these positions are sums of measured heights that need
    // not be whole numbers.
    EXPECT_NEAR(card.maxY() - part<ui::View>(*done, "resultView").frame().maxY(), 20, 1e-9);
    // The row's height and the cell's layout are read separately here; they have to grow by the
    // same amount or the card would no longer fit its row.
    EXPECT_NEAR(part<ui::TableView>(*screen, "tableview").rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), card.height() + 25, 1e-9);
    EXPECT_GT(card.height() + 25, 247 + text) << "taller than the usual row";
}

TEST_F(MaintenanceHistory, PicturesOfOnlySeparatorsShowNoStripInTheirRowsHeight)
{
    core::Json rows = core::Json::array();
    // One processed and one waiting row, because the addition for pictures differs: 120 for the
    // first, 105 for the second.
    rows.push_back(request("commas", 2, ",,"));
    rows.push_back(request("comma", 1, ","));
    server.reply("POST", "/app/maintenance/find", pageReply(rows));
    auto screen = openList();
    const double text = ui::TextMetrics::measure("头盔灯不亮，充电后也不亮", ui::Font::system(15, ui::FontWeight::Medium), 375 - 74).height;
    // The height counts `img` as it comes (not empty), the strip the addresses in it (none).
    EXPECT_DOUBLE_EQ(part<ui::TableView>(*screen, "tableview").rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 247 + 120 + text);
    EXPECT_DOUBLE_EQ(part<ui::TableView>(*screen, "tableview").rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(), 97 + 105 + text);
    ASSERT_NE(row(*screen, 0), nullptr);
    EXPECT_TRUE(part<ui::View>(*row(*screen, 0), "pictureView").isHidden());
    // The result area follows the strip and not the raw string: with no address to show it stays
    // at 15, although the row's height includes the 120.
    EXPECT_EQ(row(*screen, 0)->testView().resultViewTopMagin, 15);
}

// Works on one cell without a table, giving it two requests in turn. The second differs in state,
// pictures and missing fields, so whatever the first left behind would show.
TEST(FNMaintenanceListCell, AReusedRowTakesTheLookOfItsNewRequest)
{
    FNMaintenanceListCell cell;
    // Called by hand because the cell is built directly here; it comes before the first setModel.
    cell.awakeFromNib();
    cell.setModel(FNMaintenanceInfoModel::fromJson(request("a", 1, "http://127.0.0.1:1/a.jpg")));
    EXPECT_TRUE(part<ui::View>(cell, "resultView").isHidden());
    EXPECT_EQ(part<ui::View>(cell, "pictureView").subviews().size(), 1u);

    core::Json processed = request("b", 2, "");
    // A result that is null and a time that is absent both have to end up as empty text, not as
    // the previous row's values.
    processed["result"] = nullptr;
    processed.erase("createTime");
    cell.setModel(FNMaintenanceInfoModel::fromJson(processed));
    EXPECT_FALSE(part<ui::View>(cell, "resultView").isHidden());
    EXPECT_EQ(part<ui::Label>(cell, "resultLabel").text(), "");
    EXPECT_EQ(part<ui::Label>(cell, "timeLabel").text(), "");
    EXPECT_TRUE(part<ui::View>(cell, "pictureView").isHidden());
    // The old strip has to be removed and not merely hidden; otherwise strips would pile up as
    // rows are reused.
    EXPECT_TRUE(part<ui::View>(cell, "pictureView").subviews().empty());
    // Without pictures the result area sits at 15, whatever the request shown before it had.
    EXPECT_EQ(cell.testView().resultViewTopMagin, 15);
}

TEST(FNMaintenanceListCell, PictureAddressesLeaveOutEmptyPieces)
{
    EXPECT_EQ(FNMaintenanceListCell::pictureAddresses(""), std::vector<std::string> {});
    EXPECT_EQ(FNMaintenanceListCell::pictureAddresses(","), std::vector<std::string> {});
    // Splitting gives "a", "", "b" and "". The empty pieces are dropped wherever they stand, and
    // the others keep their order.
    EXPECT_EQ(FNMaintenanceListCell::pictureAddresses("a,,b,"), (std::vector<std::string> { "a", "b" }));
}

}
