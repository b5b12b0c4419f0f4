/*
 * Declares a table row that shows a friend and hands each toggle to its owner through `block`.
 */
#pragma once

#include "firna/social/friends/FNFriendInfoModel.h"

#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}

// One friend of the co-creator picker: avatar, name and the select toggle.
class FNSelectFriendCell : public ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "FNSelectFriendCell";
    FNSelectFriendCell();

    // Called after the toggle has flipped; `friendInfo.select` already agrees with `selected`. May
    // be left empty.
    std::function<void(const FNFriendInfoModel& friendInfo, bool selected)> block;

    void setModel(const FNFriendInfoModel& friendInfo);
    void layoutSubviews() override;

private:
    void TouchSelectBtn();
    void showSelected(bool selected);

    // The row's own copy; toggling changes this one, not the owner's.
    FNFriendInfoModel model;
    std::shared_ptr<ui::ImageView> userHead;
    std::shared_ptr<ui::Label> userName;
    std::shared_ptr<ui::Button> selectBtn;
};
