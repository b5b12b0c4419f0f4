/*
 * Puts a paged table of snow fields into a host view and keeps it filled. create() builds the
 * table and joins it to a pager; loaded rows go to ArrList, which the data-source methods read.
 * Pulling down, loading more and searching each set the filters again before they ask the pager
 * for a page, so a load follows the current options and name.
 */
#include "firna/snowmap/FNSnowLightList.h"

#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNPunchSnowCell.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

std::shared_ptr<FNSnowLightList> FNSnowLightList::create(ui::View& host, ui::Rect frame, Options options)
{
    std::shared_ptr<FNSnowLightList> list(new FNSnowLightList(std::move(options)));
    auto& table = list->tableview;
    table = ui::TableView::create(frame);
    table->setIdentifier("tableview");
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(ui::Color::clear());
    table->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    table->setTableFooterView(ui::View::create());
    table->setDataSource(list.get());
    table->setDelegate(list.get());
    host.addSubview(table);

    // The list holds the pager, so the callbacks get only a weak pointer back to the list: a
    // strong one kept there would close an ownership circle.
    std::weak_ptr<FNSnowLightList> weak = list;
    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().maps.userSnowFind(request.params(), std::move(done), true);
    };
    wiring.applyRows = FNListKit::rowsInto(list->ArrList);
    wiring.pageLoaded = core::whileAlive(weak, [](FNSnowLightList& self, const core::Json& data) {
        self.model = FNSnowParkLightListModel::fromJson(data);
    });
    wiring.pullDown = core::whileAlive(weak, [](FNSnowLightList& self) {
        self.filters();
        self.m_pager->refresh();
    });
    wiring.loadMore = core::whileAlive(weak, [](FNSnowLightList& self) {
        self.filters();
        self.m_pager->loadMore();
    });
    // filters(), search() and page() use m_pager unchecked, so it must be set before any of them
    // runs.
    list->m_pager = FNListKit::make(*table, host, std::move(wiring));
    return list;
}

void FNSnowLightList::filters()
{
    m_pager->setFilters(core::Json { { "userUid", m_options.userUid }, { "type", m_options.type }, { "name", searchKey } });
}

void FNSnowLightList::search(const std::string& name)
{
    searchKey = name;
    filters();
    m_pager->refresh();
}

int64_t FNSnowLightList::page() const { return m_pager->page(); }

std::shared_ptr<ui::TableViewCell> FNSnowLightList::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNPunchSnowCell>(table);
    cell->setShowsTime(m_options.showsTime);
    // The row must be below ArrList.size(), as numberOfRowsInSection reports it; the index is not
    // checked here.
    cell->setModel(ArrList[static_cast<size_t>(path.row)]);
    return cell;
}

void FNSnowLightList::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }
