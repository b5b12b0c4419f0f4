#include "firna/account/lists/FNMaintenanceListController.h"


#include "firna/account/lists/FNMaintenanceListCell.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>

int64_t FNMaintenanceListController::page() const
{
    return m_pager ? m_pager->page() : 1;
}

void FNMaintenanceListController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("历史维保记录");

    tableview = ui::TableView::create(view()->bounds());
    tableview->setIdentifier("tableview");
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // Each row is as tall as its card (the cell measures it).
    tableview->rowHeight = ui::AutomaticDimension;
    tableview->estimatedRowHeight = 247;
    tableview->setTableFooterView(ui::View::create());
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);

    m_pager = NetPager::create(20, [](const NetPager::PageRequest& request, NetResponseHandle done) {
        NetApiManager::commonReuqestWithUrl("maintenance/find", request.params(), NetRequestTypePOST, true,
            [done = std::move(done)](bool success, const core::Json& reply) {
                core::logLine(std::string("maintenance/find: ") + (success ? core::dumpJson(reply) : "failed"));
                done(success, reply);
            });
    });
    m_pager->bindRows(ArrList);
    m_pager->pageLoaded = core::whileAlive(this, [](FNMaintenanceListController& self, const core::Json& data) {
        self.model = FNMaintenanceListModel::fromJson(data);
    });
    m_pager->reloadData = core::whileAlive(this, [](FNMaintenanceListController& self) { self.setModel(self.model); });
    m_pager->showToast = core::whileAlive(this, &FNMaintenanceListController::showToast);
    FNListChrome::install(*m_pager, *tableview, core::whileAlive(this, [](FNMaintenanceListController& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect({ 0, 0 }, self.tableview->bounds().size));
        empty.image(ui::Image::named("weibaojilu"), std::string("暂无维保记录"));
        empty.label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
        empty.label->setTextColor(colorWithHexString("#1D253D"));
    }));

    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, [](FNMaintenanceListController& self) {
        self.m_pager->refresh();
    })));
    refresh::RefreshFooter::attach(*tableview, refresh::RefreshFooter::create(core::whileAlive(this, &FNMaintenanceListController::getDataList)));

    m_pager->refresh();
}

void FNMaintenanceListController::getDataList()
{
    if (m_pager)
        m_pager->loadMore();
}

void FNMaintenanceListController::setModel(const FNMaintenanceListModel& newModel)
{
    model = newModel;
    if (tableview)
        tableview->reloadData();
}

void FNMaintenanceListController::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

long FNMaintenanceListController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::TableViewCell> FNMaintenanceListController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNMaintenanceListCell>(tableView);
    if (indexPath.row >= 0 && indexPath.row < static_cast<long>(ArrList.size()))
        cell->setModel(ArrList[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void FNMaintenanceListController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}
