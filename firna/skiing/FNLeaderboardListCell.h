#pragma once

#include "firna/skiing/FNSkiingRankModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A ranked row: the rank, the avatar, the name and the value of the board's metric
// ("snowRankType" 1: "%@km" of `km`; 2: "%@m" of `slope`).
class FNLeaderboardListCell : public ui::TableViewCell {
public:
    FNLeaderboardListCell();
    void setModel(const FNSkiingRankInfoModel& row);
    void setRank(long rank) { rankNum->setText(std::to_string(rank)); }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> rankNum, userNameLabel, userKmLabel;
    std::shared_ptr<ui::ImageView> userIconImage;
};
