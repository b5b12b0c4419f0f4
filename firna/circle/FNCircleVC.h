#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNUserInfoModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/category/PagingView.h"

#include <memory>
#include <string>
#include <vector>

class FNCircleListVC;
class PagingViewTableHeaderView;

// The circle tab, root of tab 0 (the first tab a new shell shows): the circle header above the
// "最新"/"热门" bar, which stays pinned under the status bar, over a pager of the two feeds
// (latest, type 1; hot, type 2). A pull-down reloads the selected feed; swiping back is allowed
// only while "最新" is selected.
//
// When its view loads it also does the app's start-up duties: it loads the signed-in user's
// profile ("user/userInfo": kept in ZKTools, its phone stored as "userPhone", then the chat login
// with the user's signature and the chat nickname and picture), marks the helmet as not connected
// ("deviceConnectStatus" "0") and uploads the push token. From then on every activation of the
// app runs the app-version check (appActiveAction).
class FNCircleVC : public FNBaseViewController,
                   public category::PagingViewDelegate {
public:
    // The header's and the bar's heights on this screen: 194 and 46 design points, rounded up.
    static double headerHeight(double screenWidth);
    static double pinnedBarHeight(double screenWidth);

    // For tests: the two feeds (made as the pager first shows them).
    struct TestView {
        const std::vector<std::shared_ptr<FNCircleListVC>>& VCList;
    };
    TestView testView() const { return { VCList }; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // The start-up duties.
    void requestUserInfoWithParam();
    void registerUserIdToTencentIm(const FNUserInfoModel& user);
    void setUserInfoToIm(const FNUserInfoModel& user);

    std::shared_ptr<ui::View> tableHeaderViewInPagingView(category::PagingView&) override;
    double tableHeaderViewHeightInPagingView(category::PagingView&) override;
    std::shared_ptr<ui::View> viewForPinSectionHeaderInPagingView(category::PagingView&) override;
    double heightForPinSectionHeaderInPagingView(category::PagingView&) override;
    long numberOfListsInPagingView(category::PagingView&) override { return static_cast<long>(titles.size()); }
    std::shared_ptr<ui::ViewController> pagingViewInitListAtIndex(category::PagingView&, long index) override;
    void mainTableViewDidScroll(ui::ScrollView& scrollView) override;
    void categoryViewDidSelectedItemAtIndex(long index);

    void allowSwipeBack(bool allowed);

    std::shared_ptr<category::PagingView> pagingView;
    std::shared_ptr<PagingViewTableHeaderView> userHeaderView;
    std::shared_ptr<category::TitleBar> categoryView;
    std::vector<std::string> titles;
    std::vector<std::shared_ptr<FNCircleListVC>> VCList;

    core::ObserverToken m_becameActive;
};
