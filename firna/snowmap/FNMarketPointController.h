#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/FNMarketPointModel.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// "定位列表": the market points of one resort (set `name` and `itemId` before pushing), under a
// header "雪场: NAME"; pull down to load again; each row's locate button shows its point on a map.
class FNMarketPointController : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void setItemId(std::string id) { itemId = std::move(id); }
    void setName(std::string resort) { name = std::move(resort); }

    // For tests: what the opener passed and the points as they arrived.
    struct TestView {
        const std::string& itemId;
        const std::string& name;
        const std::vector<FNMarketPointModel>& ArrList;
    };
    TestView testView() const { return { itemId, name, ArrList }; }

protected:
    void viewDidLoad() override;

private:
    void requestMarkerPoints();

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 56; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    std::string itemId;
    std::string name;
    std::vector<FNMarketPointModel> ArrList;
    std::shared_ptr<ui::TableView> tableview;
};
