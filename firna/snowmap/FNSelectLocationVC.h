#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/FNSelectLocationModel.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// "选择位置": the skier says where he is by hand. The resorts of `selectCity` are listed; the
// city button opens the city panel, built from the city list document that the screen fetches
// itself (not through the request layer: no sign-in token goes with it). Tapping a resort hands
// its name and id to `block`.
//
// The document must come over HTTPS (plain HTTP only from this machine itself), at most
// `kMaxCityListBytes` long, shaped as {"provinces":[{"provinceName","citys":[{"cityName"}]}]};
// anything else is refused and the panel opens empty.
class FNSelectLocationVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr size_t kMaxCityListBytes = 1u << 20;

    void setSelectCity(std::string city) { selectCity = std::move(city); }
    void setProvince(std::string value) { province = std::move(value); }
    void setBlock(std::function<void(const std::string&, const std::string&)> callback) { block = std::move(callback); }

    // Checks a city list document: the parsed document, or why it is refused.
    static std::optional<core::Json> validCityList(const std::string& body, std::string& why);
    // The document's address for a web root, or why it may not be fetched.
    static std::optional<std::string> cityListAddress(const std::string& root, std::string& why);

    // For tests: what the opener passed, and the city list document, which no view shows until
    // the panel opens.
    struct TestView {
        const std::string& selectCity;
        const std::string& province;
        const std::function<void(const std::string& name, const std::string& itemId)>& block;
        const core::Json& CityJson;
    };
    TestView testView() const { return { selectCity, province, block, CityJson }; }

protected:
    void viewDidLoad() override;

private:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void buildHeader();
    void requestSnowByCity();
    void requestCityJson();
    void TouchCityButton(ui::Button& sender);

    std::string selectCity;
    std::string province;
    std::function<void(const std::string& name, const std::string& itemId)> block;
    std::shared_ptr<ui::View> tableHeaderView;
    std::shared_ptr<ui::TableView> tableview;
    std::vector<FNSelectLocationModel> ArrList;
    std::shared_ptr<ui::Button> CityBtn;
    std::shared_ptr<ui::TextField> searchField;
    core::Json CityJson; // null until the document arrived
};
