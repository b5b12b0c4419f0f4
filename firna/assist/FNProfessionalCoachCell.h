#pragma once

#include "firna/assist/FNCoachListModels.h"
#include "firna/assist/FNLobbyListPage.h"
#include "firna/base/FNBaseViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

// A coach row: avatar, name, skill, certificate count, the certified badge and the sex icon.
// Every fill sets every area, so a reused cell shows nothing of the coach before.
class FNProfessionalCoachCell : public FNBaseViewCell {
public:
    void setModel(const FNCoachLInfoModel& coach);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Label> userSkill;
    std::shared_ptr<ui::Label> numLabel;
    std::shared_ptr<ui::ImageView> professorImg;
    std::shared_ptr<ui::ImageView> genderImg;
    FNCoachLInfoModel model;
};
