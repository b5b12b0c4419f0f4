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
    core::Json dataDict; // set before the screen loads
    int64_t type = -1; // 0 coaches, 1 talents, other: nothing asked
    std::vector<FNCoachLInfoModel> coachListArray;
    std::vector<FNCoachTalentInfoModel> talentListArray;
    FNCoachListModel cModel;
    FNCoachTalentListModel tModel;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> headerView;
    std::shared_ptr<ui::Label> headerLabel;
    std::shared_ptr<ui::View> headerLine;

    void setDataDict(const core::Json& criteria) { dataDict = criteria; }
    int64_t page() const;
    NetPagerFooterState footerState() const;

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // A post's row grows by the rows its resort chips wrap onto.
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<NetPager> m_pager;
};
