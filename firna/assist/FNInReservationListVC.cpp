#include "firna/assist/FNInReservationListVC.h"

#include "firna/assist/FNInReservationListCell.h"
#include "firna/assist/FNReservationListBase.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <nlohmann/json.hpp>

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
