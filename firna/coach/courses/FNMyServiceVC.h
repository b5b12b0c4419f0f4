#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace category {
class TitleBar;
class ListContainer;
}
class FNSnowResortsView;
struct FNSnowResortsInfoModel;

// "我的服务": the coach's published courses and the customers' orders in four tabs ("发布中",
// "已取消", "进行中", "已完成") under two filters shared by all tabs, the customer's phone and a
// resort. A search posts "filterServiceListData" with the filter; a tab's pull-down resets the
// resort choice. The publish button (tab 0 only) opens an empty course form, the settings
// button the reservation settings.
class FNMyServiceVC : public FNBaseViewController, public ui::TextFieldDelegate {
public:
    bool textFieldShouldReturn(ui::TextField& field) override;

    // For tests: the chosen resort (0 for none), which the resort button shows by name only.
    struct TestView {
        int64_t snowItemId;
    };
    TestView testView() const { return { snowItemId }; }

protected:
    void viewDidLoad() override;

private:
    void TouchPublish(ui::Button& sender);
    void TouchSnow(ui::Button& sender);
    void TouchSetting();
    void chooseResort(const FNSnowResortsInfoModel& resort);
    void hideResortPicker();
    // Posts "filterServiceListData" with the resort and, when it is a mobile number, the phone.
    void searchData();
    void setSnowTitle(const std::string& title);
    void addSettingButton();
    void makeTabBar(double W, double S);
    void makeFilterBar(double W, double S);
    double makeTabs(double W, double H, double S);
    void makePublishButton(double W, double S, double containerHeight);
    void observeHeaderRefresh();

    std::string phoneNumber; // the last phone searched for
    // The filter last posted when it narrows the lists (a resort or a phone); a tab made later
    // starts with it, so that every tab lists what the filter bar shows.
    std::optional<core::Json> m_filter;
    int64_t snowItemId = 0; // the chosen resort, 0 for none

    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
    std::shared_ptr<ui::TextField> phoneField;
    std::shared_ptr<ui::Button> snowButton;
    std::shared_ptr<FNSnowResortsView> snowResortsView; // made on first use
    std::shared_ptr<ui::Button> publishButton;
    core::ObserverToken m_headerToken;
    double m_listHeight = 0; // the lists' height above the publish button
};
