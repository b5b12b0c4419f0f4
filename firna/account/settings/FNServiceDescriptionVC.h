#pragma once

#include "firna/account/settings/FNTutorialCardList.h"

#include <cstdint>
#include <vector>

// "服务说明": the service descriptions, the whole list in one reply ("serveExplain/find"), in one
// rounded card; pull-down and load-more both ask for it again and every reply replaces the rows.
// A row opens the description's text (detail type 2).
class FNServiceDescriptionVC : public FNTutorialCardList {
public:
    FNServiceDescriptionVC();

    // For tests: the rows shown.
    struct TestView {
        const std::vector<FNTutorialInfoModel>& ArrList;
    };
    TestView testView() const { return { ArrList }; }

private:
    // The whole list from getEmploySerViceList; the footer asks it again as the pull-down does,
    // so every reply stands as the first page and replaces the rows.
    void describeList(FNListKit::Wiring& wiring) override;
    // "serveExplain/find", asked without a page.
    static void getEmploySerViceList(const NetPager::PageRequest& request, NetResponseHandle done);
};
