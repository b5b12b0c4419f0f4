#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNPagedListScreen.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// A ski talent's public profile: the header (avatar, name, sex, service-type tags, signature)
// from "userPersonaInfo/findOneTalent", above the talent's posts from "serveRole/findListAll";
// a post opens its details. Without a user id nothing is asked.
class FNSkiingPersonalDetailsVC : public FNPagedListScreen {
public:
    std::string userUid;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 280; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;

private:
    void setHeader(const FNTalentPersonInfoModel& person);

    FNTalentPersonInfoModel hModel;
    FNTalentCenterListModel model;
    std::vector<FNTalentCenterInfoModel> ArrList;
    std::shared_ptr<ui::View> personHeadView;
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::ImageView> genderImg;
    std::shared_ptr<ui::Label> userSignature;
    std::shared_ptr<ui::View> typeContentView;
    std::shared_ptr<ui::Button> personDetaillsBtn;
};
