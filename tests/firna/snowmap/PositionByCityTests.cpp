/*
 * Follows the choice of a resort by city: the screen loads a list of provinces and cities, asks
 * the server for one city's resorts, and hands a chosen resort to its block. The city panel is
 * opened from a button, and picking a city there closes it and asks again. Further tests give the
 * screen city lists it must refuse and check which addresses the list may be loaded from.
 */
#include "SnowMapFixture.h"

#include "firna/snowmap/FNSelectCityView.h"
#include "firna/snowmap/FNSelectLocationVC.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "ScreenViews.h"

namespace {

// The first city of the first province is the one the screen starts with. The last name holds &, #
// and =, which would split or cut a query string if they were not escaped.
const char* const kCities = R"({"provinces":[{"provinceName":"广东省","citys":[{"cityName":"东莞市"},{"cityName":"广州市"}]},)"
                            R"({"provinceName":"吉林省","citys":[{"cityName":"吉林市"},{"cityName":"A&B#C=D"}]}]})";

class PositionByCity : public SnowMapTest {
protected:
    void SetUp() override
    {
        // The base sets up the server, so it has to run before a reply can be added. The same two
        // resorts are returned for any city; only the recorded request tells which was asked for.
        SnowMapTest::SetUp();
        server.reply("GET", "/app/snowResorts/getSnowByCity",
            snowReply(200, "成功", R"([{"id":"11","name":"松山湖滑雪馆","address":"松山湖大道"},{"id":"12","name":"冰雪世界","address":"南城区"}])"));
    }
    // The panel is a direct child of the window and not of the screen's view. Null means that it
    // is closed.
    FNSelectCityView* panel()
    {
        for (auto& v : app.window().subviews())
            if (auto* p = dynamic_cast<FNSelectCityView*>(v.get()))
                return p;
        return nullptr;
    }
    // The province buttons of the panel, top to bottom.
    static std::vector<ui::Button*> provinceButtons(FNSelectCityView& panel)
    {
        std::vector<ui::Button*> out;
        if (auto* column = findViewNamed<ui::ScrollView>(panel, "scrollView"))
            for (const auto& child : column->subviews())
                if (auto* button = dynamic_cast<ui::Button*>(child.get()))
                    out.push_back(button);
        return out;
    }
    std::string cityTitle() { return viewNamed<ui::Button>(driver, "CityBtn").currentTitle(); }
    // The city names as the server reads them from the query, in order of asking.
    std::vector<std::string> citiesAsked()
    {
        std::vector<std::string> out;
        for (auto& r : server.requests("/app/snowResorts/getSnowByCity"))
            out.push_back(r.queryValue("cityName"));
        return out;
    }
};

TEST_F(PositionByCity, ProvincesCitiesAndTheResortsOfACity)
{
    server.reply("GET", "/city.json", kCities);
    std::vector<std::pair<std::string, std::string>> chosen;
    auto screen = open<FNSelectLocationVC>([&](FNSelectLocationVC& s) {
        s.setSelectCity("");
        s.setBlock([&](const std::string& name, const std::string& id) { chosen.emplace_back(name, id); });
    });
    waitForReplies();
    EXPECT_EQ(screen->title(), "选择位置");
    EXPECT_EQ(cityTitle(), "东莞市");
    EXPECT_EQ(citiesAsked(), std::vector<std::string> { "东莞市" });
    // The fixture signs in with a token, yet the request for the city list must not carry it.
    EXPECT_TRUE(server.requests("/city.json")[0].header("token").empty());
    ASSERT_TRUE(screen->testView().CityJson.is_object());

    // Row 1 is the second resort, id 12. Choosing calls the block but leaves the screen on top, so
    // closing it is up to the caller.
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 1));
    EXPECT_EQ(chosen, (std::vector<std::pair<std::string, std::string>> { { "冰雪世界", "12" } }));
    EXPECT_EQ(navigation->topViewController(), screen.get());

    ASSERT_TRUE(driver.tap("#CityBtn"));
    app.advance(0.3);
    auto* p = panel();
    ASSERT_TRUE(p);
    auto provinces = provinceButtons(*p);
    ASSERT_EQ(provinces.size(), 2u);
    EXPECT_TRUE(provinces[0]->isSelected());
    // Two provinces at 42 points each give the scrolling height.
    EXPECT_EQ(findViewNamed<ui::ScrollView>(*p, "scrollView")->contentSize().height, 2 * 42);
    EXPECT_TRUE(driver.shows("广州市"));
    ASSERT_TRUE(driver.tap("吉林省"));
    EXPECT_TRUE(driver.shows("吉林市"));
    EXPECT_FALSE(driver.shows("广州市"));
    // A city name with the characters a query string is made of stays one value.
    ASSERT_TRUE(driver.selectRow("class:TableView", 0, 1));
    app.advance(0.3);
    waitForReplies();
    EXPECT_FALSE(panel());
    EXPECT_EQ(cityTitle(), "A&B#C=D");
    // Unescaped, the value would end at the & and read back as just A.
    EXPECT_EQ(citiesAsked().back(), "A&B#C=D");
}

TEST_F(PositionByCity, ABadCityListLeavesThePanelEmpty)
{
    // Well-formed JSON with one name of the full limit's length, so the whole body is over the
    // limit and its size is the only ground for refusing it.
    std::string oversized = R"({"provinces":[{"provinceName":")" + std::string(FNSelectLocationVC::kMaxCityListBytes, 'x') + R"(","citys":[]}]})";
    // In turn: no JSON at all, a province name that is a number, a city without cityName, an array
    // at the top, and the oversized list. One bad entry drops the whole list.
    for (const std::string& body : { std::string("not json"), std::string(R"({"provinces":[{"provinceName":7,"citys":[]}]})"),
             std::string(R"({"provinces":[{"provinceName":"广东省","citys":[{"name":"x"}]}]})"), std::string("[]"), oversized }) {
        // Only the first 60 bytes go into the trace, as the oversized body would flood the output.
        SCOPED_TRACE(body.substr(0, 60));
        server.reply("GET", "/city.json", body);
        auto screen = open<FNSelectLocationVC>();
        waitForReplies();
        EXPECT_TRUE(screen->testView().CityJson.is_null());
        ASSERT_TRUE(driver.tap("#CityBtn"));
        app.advance(0.3);
        ASSERT_TRUE(panel());
        EXPECT_TRUE(provinceButtons(*panel()).empty());
        // The panel has to be gone before the next round, or panel() could find this one again.
        panel()->dismiss();
        app.advance(0.3);
    }
}

TEST(CityListAddress, HttpsOnlyExceptFromThisMachine)
{
    struct Case {
        const char* root;
        // Null stands for a refused root. A root is accepted with or without its closing slash,
        // and city.json is joined with exactly one.
        const char* address;
    } cases[] = {
        { "https://static.example.com/files", "https://static.example.com/files/city.json" },
        { "https://static.example.com/", "https://static.example.com/city.json" },
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080/city.json" },
        { "http://static.example.com/", nullptr },
        { "ftp://static.example.com/", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases) {
        std::string why;
        auto address = FNSelectLocationVC::cityListAddress(c.root, why);
        EXPECT_EQ(address.has_value(), c.address != nullptr) << c.root;
        // Both are checked before use, so a wrong answer is reported above without reading an
        // empty optional.
        if (address && c.address) {
            EXPECT_EQ(*address, c.address);
        }
    }
}

}
