/*
 * Declares the resort list screen, which is data source and delegate of its own table and delegate
 * of its search field. The views and the pager are made in viewDidLoad, so the private methods
 * that use them count on it having run; page() alone checks for the pager.
 */
#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/FNSnowParkModel.h"
#include "platform/location/Location.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough, as the pager is held through a shared_ptr.
class NetPager;

// "雪场列表": resorts page by page, searched by name (the search key, a hot tag, or "搜索"); a row
// opens the resort's market points.
class FNSnowParkListController : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate, public ui::TextFieldDelegate {
public:
    loc::Coordinate location; // where the skier is, set by the opener

protected:
    void viewDidLoad() override;

private:
    int64_t page() const;
    void snowResortsNameWithParam();
    void snowParkTagClickEvent(ui::Button& tag);
    void searchButtonClick(ui::Button&);

    bool textFieldShouldReturn(ui::TextField& field) override;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataSource.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    void loadCustomViews();
    void createCategoryDataWithFrame(double top);
    void search(const std::string& text);
    // The name filter sent with loads; changed by search().
    std::string searchString;
    // The rows on show: the table's count and cells both come from here.
    std::vector<FNSnowParkModel> dataSource;
    // The last page reply as parsed, apart from the rows in dataSource.
    FNSnowParkListModel model;
    std::vector<std::string> hotButtonArray;
    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::Button> searchButton;
    // Its lower edge sets where the result strip begins.
    std::shared_ptr<ui::View> tagArea;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<NetPager> m_pager;
};
