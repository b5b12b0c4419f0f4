#pragma once

#include "firna/snowmap/FNSnowParkLightListModel.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// A paged list of snow fields from the lit-field query ("userSnow/find": 20 a page, data
// {userUid, type, name}), with pull-down, load-more and the empty-list view: the table of the
// lit-field pages and of another user's lit fields.
class FNSnowLightList : public ui::TableViewDataSource, public ui::TableViewDelegate, public std::enable_shared_from_this<FNSnowLightList> {
public:
    struct Options {
        std::string userUid; // empty: the signed-in user
        int64_t type = 1; // 1 lit, 2 not lit
        double rowHeight = 106;
        bool showsTime = true;
    };
    static std::shared_ptr<FNSnowLightList> create(ui::View& host, ui::Rect frame, Options options);

    // The filter by name (empty: none) and a load from page 1.
    void search(const std::string& name);
    // The page the next load asks for.
    int64_t page() const;
    // Where the table lies in its host.
    void setFrame(ui::Rect frame) { tableview->setFrame(frame); }

private:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return m_options.rowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    explicit FNSnowLightList(Options options)
        : m_options(std::move(options))
    {
    }
    void filters();
    Options m_options;
    std::shared_ptr<ui::TableView> tableview;
    std::vector<FNSnowParkLightInfoModel> ArrList;
    FNSnowParkLightListModel model;
    std::string searchKey;
    std::shared_ptr<NetPager> m_pager;
};
