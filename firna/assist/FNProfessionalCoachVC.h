#pragma once

#include "firna/assist/FNCoachListModels.h"
#include "firna/assist/FNLobbyListPage.h"
#include "firna/base/FNBaseViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

// "专业教练": the coaches ("userPersonaInfo/findList", twenty a page), searched by name
// ("教练名称") and filtered by one resort ("snowResortsId"); a row opens the coach's page. A
// pull-down clears both filters and the typed name.
class FNProfessionalCoachVC : public FNLobbyListPage {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The coach row's height: a third of the screen width, rounded up (125 on 375).
    static double rowHeight();

    // For tests: the paging and the coaches shown.
    struct TestView : FNLobbyListPage::TestView {
        const std::vector<FNCoachLInfoModel>& ArrList;
    };
    TestView testView() const { return { FNLobbyListPage::testView(), ArrList }; }

protected:
    Kind kind() const override { return { "教练名称", 20, api_paths::userPersonaInfoFindList, "snowResortsId", true, true }; }
    void bindPager(FNListKit::Wiring& wiring) override;

private:
    std::vector<FNCoachLInfoModel> ArrList;
    FNCoachListModel model; // the last page received
};

// Opens a coach's public page on `from`'s navigation stack.
void FNOpenCoachPage(ui::ViewController& from, const std::string& userUid);
