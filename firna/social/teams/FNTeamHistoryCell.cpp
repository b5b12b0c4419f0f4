/*
 * Builds and fills a history row: the labels are created once in awakeFromNib(), placed in
 * layoutSubviews() and given their text by setModel().
 */
#include "firna/social/teams/FNTeamHistoryCell.h"

#include "firna/common/ColorCategory.h"

void FNTeamHistoryCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    addCard();
    TeamName = addContentLabel("TeamName", 16, "#1D253D");
    TeamName->setFont(ui::Font::boldSystem(16));
    TeamTime = addContentLabel("TeamTime", 13, "#787C8B");
}

void FNTeamHistoryCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // A layout pass can come before the labels exist.
    if (!TeamName)
        return;
    const ui::Rect b = contentView().bounds();
    placeCard(6);
    // In a 90-high cell the name spans 21 to 43 and the time 49 to 69.
    TeamName->setFrame(ui::Rect(30, b.height() / 2 - 24, b.width() - 60, 22));
    TeamTime->setFrame(ui::Rect(30, b.height() / 2 + 4, b.width() - 60, 20));
}

void FNTeamHistoryCell::setModel(const FNTeamHistoryDataModel& model)
{
    m_model = model;
    TeamName->setText(model.teamCode + "的队伍");
    TeamTime->setText("创建时间:" + model.createTime);
}
