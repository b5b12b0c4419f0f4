#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/friends/FNFriendInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

// A friend on the friends panel: avatar, name, and private message ("私信"), block ("拉黑") and
// delete ("删除"), each handing the row's record to its block.
class FNPersonalFriendCell : public FNBaseViewCell {
public:
    using Block = std::function<void(const FNFriendInfoModel&)>;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNFriendInfoModel& model);
    const FNFriendInfoModel& model() const { return m_model; }

    Block sixinClick, laheiClick, deleteClick;

private:
    void sixinButtonClickEvent(ui::Button&);
    void laheiButtonClickEvent(ui::Button&);
    void deleteButtonClickEvent(ui::Button&);

    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> sixinButton, laheiButton, deleteButton;
    FNFriendInfoModel m_model;
};
