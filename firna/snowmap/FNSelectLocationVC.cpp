/*
 * Lets the user pick a resort by city. On load two independent requests go out: one lists the
 * resorts of selectCity in the table, the other fetches the city list document, which is checked
 * and then waits in CityJson until the city button opens the panel. Choosing a city there updates
 * selectCity and the button's title and asks for the resorts again. Tapping a resort passes its
 * name and id to the block.
 */
#include "firna/snowmap/FNSelectLocationVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNSelectCityView.h"
#include "firna/snowmap/FNSelectLocationCell.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Strings.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

std::optional<std::string> FNSelectLocationVC::cityListAddress(const std::string& root, std::string& why)
{
    if (root.empty()) {
        why = "no address is set for the city list (FIRNA_CITY_LIST_URL)";
        return std::nullopt;
    }
    // The lower-case copy serves the comparison only, so an upper-case scheme is accepted too; the
    // address returned keeps the root's own spelling.
    std::string low = core::lower(root);
    if (low.rfind("https://", 0) != 0) {
        bool local = false;
        // The prefixes end in a colon or a slash, so a longer host name that merely begins with
        // localhost does not match. A local root with neither after the host is refused as well.
        for (const char* host : { "http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:" })
            local = local || low.rfind(host, 0) == 0;
        if (!local) {
            why = "the city list is fetched over HTTPS only";
            return std::nullopt;
        }
    }
    // back() needs a non-empty root, which the first check has ensured. A slash is added only
    // where the root lacks one, so both spellings give the same address.
    return root + (root.back() == '/' ? "" : "/") + "city.json";
}

std::optional<core::Json> FNSelectLocationVC::validCityList(const std::string& body, std::string& why)
{
    auto json = core::parseJson(body, 16);
    if (!json || !json->is_object()) {
        why = "the city list is not a JSON object";
        return std::nullopt;
    }
    // find is called only once the document is known to be an object; a missing key and a value
    // that is no array give the same refusal.
    auto provinces = json->find("provinces");
    if (provinces == json->end() || !provinces->is_array()) {
        why = "the city list has no provinces";
        return std::nullopt;
    }
    // One malformed province or city refuses the whole document, so the panel never gets half a
    // list. Empty arrays pass: a document with no provinces in its array is valid, and so is a
    // province with no cities.
    for (auto& p : *provinces) {
        if (!p.is_object() || !p.contains("provinceName") || !p["provinceName"].is_string() || !p.contains("citys") || !p["citys"].is_array()) {
            why = "a province of the city list has no name or no cities";
            return std::nullopt;
        }
        for (auto& c : p["citys"])
            if (!c.is_object() || !c.contains("cityName") || !c["cityName"].is_string()) {
                why = "a city of the city list has no name";
                return std::nullopt;
            }
    }
    return json;
}

void FNSelectLocationVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("选择位置");
    // The default city has to be in place before buildHeader, which writes it on the button, and
    // before requestSnowByCity, which sends it.
    if (selectCity.empty())
        selectCity = "东莞市";
    buildHeader();
    // The table starts where the header ends, so the header is built first.
    const double top = tableHeaderView->frame().maxY();
    tableview = ui::TableView::create(ui::Rect(0, top, view()->bounds().width(), view()->bounds().height() - top));
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->registerCellClass<FNSelectLocationCell>("FNSelectLocationCell");
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
    // The requests come last because the reply to this one reloads the table, which must exist by
    // then.
    requestSnowByCity();
    requestCityJson();
}

void FNSelectLocationVC::buildHeader()
{
    const double width = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    // Before scaling, the 106 points are a 50-point hint stripe and 56 points for the city button
    // and search box. The header starts below the status bar and a further 44 points.
    tableHeaderView = ui::View::create(ui::Rect(0, DeviceUtils::StatusBarHeight() + 44, width, s(106)));
    tableHeaderView->setIdentifier("tableHeaderView");
    tableHeaderView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(tableHeaderView);

    auto hintStripe = ui::View::create(ui::Rect(0, 0, width, s(50)));
    hintStripe->setBackgroundColor(colorWithHexString("#E8FFF0"));
    auto hint = ui::Label::create(ui::Rect(s(20), 0, width - 2 * s(20), s(50)));
    hint->setIdentifier("hintLabel");
    hint->setTextColor(colorWithHexString("#27AC60"));
    hint->setNumberOfLines(2);
    hint->setFont(ui::Font::system(FNScaledFontSize(13)));
    hint->setText("若由于信号等原因，导致当前定位数据异常或无法定位， 可选择通过雪场提供的快速定位列表，选择定位位置。");
    hintStripe->addSubview(hint);
    tableHeaderView->addSubview(hintStripe);

    const double stripeTop = s(50), stripeHeight = s(106) - s(50);
    // Centres the 36-point controls in the lower part: before scaling, 50 + (56 - 36) / 2 = 60.
    const double rowTop = stripeTop + (stripeHeight - s(36)) / 2;
    CityBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(15), rowTop, s(70), s(36)));
    CityBtn->setIdentifier("CityBtn");
    CityBtn->setTitle(selectCity);
    CityBtn->setTitleColor(colorWithHexString("#1D253D"));
    CityBtn->titleLabel().setFont(ui::Font::boldSystem(14));
    CityBtn->addTarget(this, &FNSelectLocationVC::TouchCityButton, ui::ControlEvent::TouchUpInside);
    tableHeaderView->addSubview(CityBtn);
    auto arrow = ui::ImageView::create(ui::Image::named("xiala2"));
    // The search box is placed from the arrow's right edge, so a missing image still needs a size;
    // 12 by 12 stands in for it.
    ui::Size arrowSize = arrow->image() ? arrow->image()->size() : ui::Size { 12, 12 };
    arrow->setFrame(ui::Rect(CityBtn->frame().maxX() + 4, rowTop + (s(36) - arrowSize.height) / 2, arrowSize.width, arrowSize.height));
    tableHeaderView->addSubview(arrow);

    const double boxLeft = arrow->frame().maxX() + 6;
    // The box takes what is left up to a 15-point right margin. On a 375-wide screen at scale 1
    // with a 12-point arrow, the button ends at 85, the arrow spans 89 to 101, and the box starts
    // at 107 and is 253 wide.
    auto box = ui::View::create(ui::Rect(boxLeft, rowTop, width - s(15) - boxLeft, s(36)));
    box->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // Half of the 36-point height, which makes the ends of the box round.
    box->layer().cornerRadius = s(18);
    auto icon = ui::ImageView::create(ui::Rect(s(15), (s(36) - s(16)) / 2, s(16), s(16)));
    icon->setImage(ui::Image::named("sousuo"));
    box->addSubview(icon);
    // The icon ends at 15 + 16 = 31 before scaling, so text starting at 40 stays clear of it.
    searchField = ui::TextField::create(ui::Rect(s(40), 0, box->bounds().width() - s(40), s(36)));
    searchField->setIdentifier("searchField");
    searchField->setPlaceholder("搜索雪场名称");
    searchField->setFont(ui::Font::system(FNScaledFontSize(15)));
    box->addSubview(searchField);
    tableHeaderView->addSubview(box);
}

void FNSelectLocationVC::requestSnowByCity()
{
    apiClients().maps.requesgetSnowByCityListWithParam(core::Json { { "cityName", selectCity } },
        core::whileAlive(this, [](FNSelectLocationVC& self, bool success, const core::Json& reply) {
            // A failed request shows its message and leaves ArrList alone, so the resorts listed
            // before stay on screen.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return showLoadingMeg(*self.view(), *problem, 1);
            // The list is replaced before the reload, since the table takes its row count and its
            // models from ArrList.
            self.ArrList = FNSelectLocationModel::arrayFromJson(NetResponseEnvelope::dataOf(reply));
            self.tableview->reloadData();
        }));
}

// The address is checked before anything is sent and the body before anything is stored. Failures
// are only logged, as the resort list works without this document; CityJson then stays null.
void FNSelectLocationVC::requestCityJson()
{
    std::string why;
    auto address = cityListAddress(core::Settings::value("FIRNA_CITY_LIST_URL"), why);
    if (!address) {
        core::log("请求失败: %s", why.c_str());
        return;
    }
    apiClients().maps.requestCityList(*address, kMaxCityListBytes,
        core::whileAlive(this, [](FNSelectLocationVC& self, std::optional<std::string> body, const std::string& failure) {
            if (!body) {
                core::log("请求失败: %s", failure.c_str());
                return;
            }
            std::string reason;
            auto document = validCityList(*body, reason);
            if (!document) {
                core::log("请求失败: %s", reason.c_str());
                return;
            }
            core::log("请求成功");
            // Reached only by a document that passed validCityList. It is used the next time the
            // city button is tapped.
            self.CityJson = std::move(*document);
        }));
}

void FNSelectLocationVC::TouchCityButton(ui::Button& sender)
{
    // The tapped button is the anchor, so the panel hangs from its bottom edge. The screen keeps
    // no pointer to the panel and builds a new one for each tap, from whatever CityJson holds at
    // that moment.
    FNSelectCityView::initTitle(CityJson, sender, core::whileAlive(this, [](FNSelectLocationVC& self, const std::string& city) {
        // selectCity is set first because requestSnowByCity reads it to form the request.
        self.selectCity = city;
        self.CityBtn->setTitle(city);
        self.requestSnowByCity();
    }))->show();
}

std::shared_ptr<ui::TableViewCell> FNSelectLocationVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::static_pointer_cast<FNSelectLocationCell>(table.dequeueReusableCell("FNSelectLocationCell", path));
    cell->setModel(ArrList[static_cast<size_t>(path.row)]);
    return cell;
}

double FNSelectLocationVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNScaledLength(80);
}

void FNSelectLocationVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const auto& resort = ArrList[static_cast<size_t>(path.row)];
    // The name goes first and the id second; both are strings, so the compiler would not notice a
    // swap. The screen does not close itself here.
    if (block)
        block(resort.name, resort.itemId);
}
