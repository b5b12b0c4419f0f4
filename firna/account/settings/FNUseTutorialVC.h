#pragma once

#include "firna/account/settings/FNTutorialCardList.h"

#include <cstdint>
#include <vector>

// "使用教程": the usage tutorials, 20 to a page ("useTutorial/find"), in one rounded card. A reply
// of fewer than 10 rows ends the list. A row opens the tutorial's text (detail type 1).
class FNUseTutorialVC : public FNTutorialCardList {
public:
    FNUseTutorialVC();

    // For tests: the rows shown and the next page to ask for.
    struct TestView {
        const std::vector<FNTutorialInfoModel>& ArrList;
        int64_t page;
    };
    TestView testView() const { return { ArrList, m_pager ? m_pager->page() : 1 }; }

private:
    // Pages of getUseTutorialList; page 1 replaces the rows, later pages append.
    void describeList(FNListKit::Wiring& wiring) override;
    // One page of "useTutorial/find" (the pager's page counter, 20 to a page).
    static void getUseTutorialList(const NetPager::PageRequest& request, NetResponseHandle done);
};
