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
    TestView testView() const { return { ArrList, page }; }

private:
    // Page 1 again.
    void refresh() override;
    // Asks for the page of the counter.
    void loadMore() override { getUseTutorialList(); }
    void getUseTutorialList();
    // Applies a page that answered the request for `requestedPage`.
    void arrived(const FNTutorialListModel& list, int64_t requestedPage) override;

    // The next page to ask for.
    int64_t page = 1;
};
