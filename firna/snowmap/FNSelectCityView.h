#pragma once

#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The city panel: provinces on the left, the selected province's cities on the right, unrolled
// under its anchor over a dimmed screen. Choosing a city hands its name to `block` and closes.
class FNSelectCityView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    using Block = std::function<void(const std::string&)>;
    // `CityJson`: the city list document (or null); `superV`: the view the panel hangs from.
    static std::shared_ptr<FNSelectCityView> initTitle(const core::Json& CityJson, ui::View& superV, Block Click);

    void show();
    void dismiss();

private:
    void updateUI();
    void showAlert();
    void hideAlert();
    void provinceButtonClick(ui::Button& sender);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(provinceJson.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void choose(const std::string& city);

    Block block;
    double superViewY = 0;
    core::Json CityJson;
    core::Json provinces = core::Json::array();
    core::Json provinceJson = core::Json::array();
    std::vector<std::shared_ptr<ui::Button>> provinceListBtn;
    std::shared_ptr<ui::View> bgView, bottomBgView, alertView;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TableView> tableview;
    double m_panelHeight = 0;
};
