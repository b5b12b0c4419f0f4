#pragma once

#include "firna/assist/FNLobbyListPage.h"
#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

// "滑雪达人": the talents' service posts ("serveRole/findListServeRole", ten a page), searched
// by name ("达人名称") and filtered by one resort (sent as "id"); a row opens the post's details.
// A pull-down clears both filters but leaves the typed name in its field.
class FNSkiAssistantVC : public FNLobbyListPage {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 351; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    Kind kind() const override { return { "达人名称", 10, api_paths::serveRoleFindListServeRole, "id", false, false }; }
    void bindPager(FNListKit::Wiring& wiring) override;

private:
    std::vector<FNCoachTalentInfoModel> ArrList;
    FNCoachTalentListModel model; // the last page received
};

// Opens a talent post's details (mode 1, with the list item) on `from`'s navigation stack.
void FNOpenTalentPost(ui::ViewController& from, const FNCoachTalentInfoModel& post);
