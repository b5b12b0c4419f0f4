#pragma once

#include "firna/assist/FNReservationListBase.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetPager;
enum class NetPagerFooterState;
namespace category {
class ListContainer;
class TitleBar;
}

// "我的": the user's appointments in three tabs, booked, cancelled and completed, each a list
// made when its tab is first shown.
class FNMyAppointmentVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
};
