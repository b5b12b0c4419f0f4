#include "firna/assist/FNMyAppointmentVC.h"

#include "firna/assist/FNReservationCells.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cmath>

// --- A list

void FNReservationListBase::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    tableview = FNListChrome::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(colorWithHexString("#F2F5F8"));
    tableview->rowHeight = ui::AutomaticDimension;
    tableview->estimatedRowHeight = estimatedRowHeight();
    m_pager = NetPager::create(10, [](const NetPager::PageRequest& request, NetResponseHandle done) {
        NetApiManager::commonReuqestWithUrl("serveOrder/userList", request.params(), NetRequestTypePOST, true, std::move(done));
    });
    m_pager->setFilters(core::Json { { "status", requestedStatus() } });
    m_pager->bindRows(ArrList);
    m_pager->pageLoaded = [this](const core::Json& data) { model = FNCourseOrderListModel::fromJson(data); };
    FNListChrome::installTable(
        *m_pager, *tableview, *view(), [this] { updateData(); }, [this] { getOrderList(); });
    m_pager->refresh();
}

void FNReservationListBase::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    if (tableview)
        tableview->setFrame(view()->bounds());
}

int64_t FNReservationListBase::page() const { return m_pager ? m_pager->page() : 1; }

NetPagerFooterState FNReservationListBase::footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }

void FNReservationListBase::updateData()
{
    if (m_pager)
        m_pager->refresh();
}

void FNReservationListBase::getOrderList()
{
    if (m_pager)
        m_pager->loadMore();
}

void FNReservationListBase::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}

// --- Booked

void FNInReservationListVC::viewDidLoad()
{
    FNReservationListBase::viewDidLoad();
    m_changed = core::NotificationCenter::defaultCenter().addObserver("FNCancelServiceCancelledSuccess",
        [this](const core::Notification&) { updateData(); });
}

double FNInReservationListVC::estimatedRowHeight() const { return FNScaledLength(372); }

double FNInReservationListVC::rowHeight(const FNCourseOrderInfoModel& order)
{
    const auto slots = static_cast<double>(order.serveOrderDetailList.size());
    return slots == 0 ? 400 : 370 + 29 * slots;
}

double FNInReservationListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    return rowHeight(ArrList.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNInReservationListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNInReservationListCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

// --- Cancelled or completed

void FNCancelledReservationListVC::viewDidLoad()
{
    statusType = type == 1 ? ServeOrderStatusCompleted : ServeOrderStatusCancelled;
    FNReservationListBase::viewDidLoad();
}

double FNCancelledReservationListVC::estimatedRowHeight() const { return FNScaledLength(346); }

double FNCancelledReservationListVC::rowHeight(const FNCourseOrderInfoModel& order)
{
    const auto slots = static_cast<double>(order.serveOrderDetailList.size());
    return slots == 0 ? 360 : 330 + 29 * slots;
}

double FNCancelledReservationListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    return rowHeight(ArrList.at(static_cast<size_t>(path.row)));
}

std::shared_ptr<ui::TableViewCell> FNCancelledReservationListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNCancelledReservationListCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setType(type);
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    return cell;
}

// --- The tab screen

void FNMyAppointmentVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = FNScreenWidth(), H = ui::Screen::main().height;
    const double top = DeviceUtils::StatusBarHeight() + 44;
    categoryView = category::TitleBar::create(ui::Rect(0, top, W, 50), { "预约中", "已取消", "已完成" });
    categoryView->setIdentifier("appointmentTabs");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = FNScaledFontSize(15);
    categoryView->selectedBold = true;
    categoryView->titleColorGradientEnabled = true;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->indicatorSize = ui::Size(15, 4);
    categoryView->indicatorCornerRadius = 2;
    categoryView->reload();
    view()->addSubview(categoryView);
    listContainerView = category::ListContainer::create(ui::Rect(0, top + 50, W, H - 50 - top), 3, [this](long index) {
        std::shared_ptr<FNReservationListBase> page;
        if (index == 0) {
            page = std::make_shared<FNInReservationListVC>();
        } else {
            auto other = std::make_shared<FNCancelledReservationListVC>();
            other->type = index == 1 ? 0 : 1;
            page = other;
        }
        addChildViewController(page);
        return page;
    });
    listContainerView->setIdentifier("appointmentPages");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    listContainerView->showPage(0);
}

FNReservationListBase* FNMyAppointmentVC::list(long index) const
{
    return listContainerView ? dynamic_cast<FNReservationListBase*>(listContainerView->page(index)) : nullptr;
}
