#pragma once

#include "firna/assist/FNCoachListModels.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/core/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// "匹配结果": what smart matching found for the criteria it is given (sent unchanged as the
// page's `data`), ten a page: coaches ("userPersonaInfo/matching") for "roleType" 1, talents'
// service posts ("serveRole/matching") for 2, nothing for other criteria. A coach opens the
// coach's page, a post its details.
class FNMatchingResultVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Set before the screen loads.
    void setDataDict(const core::Json& criteria) { dataDict = criteria; }

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // A post's row grows by the rows its resort chips wrap onto.
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests: the criteria given, what was found and the footer's state.
    struct TestView {
        const core::Json& dataDict;
        const std::vector<FNCoachLInfoModel>& coachListArray;
        const std::vector<FNCoachTalentInfoModel>& talentListArray;
        NetPagerFooterState footerState;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;

private:
    core::Json dataDict;
    int64_t type = -1; // 0 coaches, 1 talents, other: nothing asked
    std::vector<FNCoachLInfoModel> coachListArray;
    std::vector<FNCoachTalentInfoModel> talentListArray;
    FNCoachListModel cModel;
    FNCoachTalentListModel tModel;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Label> headerLabel;
    std::shared_ptr<ui::View> headerLine;
    std::shared_ptr<NetPager> m_pager;
};
