/*
 * Declares the table cell for a past team; setModel() needs the labels that awakeFromNib()
 * creates, and model() returns the copy of the row last set.
 */
#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/teams/FNTeamHistoryDataModel.h"
#include "platform/ui/Label.h"

#include <memory>

// A past team: "%@的队伍" with its code and "创建时间:%@".
class FNTeamHistoryCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNTeamHistoryDataModel& model);
    const FNTeamHistoryDataModel& model() const { return m_model; }

private:
    std::shared_ptr<ui::Label> TeamName;
    std::shared_ptr<ui::Label> TeamTime;
    FNTeamHistoryDataModel m_model;
};
