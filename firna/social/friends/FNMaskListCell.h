#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/social/friends/FNMaskInfoModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// A blocked friend: round avatar (radius 24), name, and "取消拉黑", which hands the row's
// `friendUid` to its block.
class FNMaskListCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    void setModel(const FNMaskInfoModel& model);
    const FNMaskInfoModel& model() const { return m_model; }

    std::function<void(const std::string& friendUid)> friendsCancelButtonClick;

private:
    void cancelButtonClickEvent(ui::Button&);

    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> cancelButton;
    FNMaskInfoModel m_model;
};
