#include "firna/assist/FNCancelledReservationListVC.h"

#include "firna/assist/FNCancelledReservationListCell.h"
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
