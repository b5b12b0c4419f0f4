#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/social/teams/FNMatchingModels.h"
#include "platform/core/TimerSource.h"
#include "platform/ui/PickerView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}

// The popups of random teammate matching. Each closes on a tap of its mask or its cancel button
// without calling its block; the confirming action calls the block (when set) and then closes.

// "随机匹配中": counts down on a background timer and starts the match after five seconds. The
// label reads "60S" until the first firing, then "59s" down to "55s"; the sixth firing cancels
// the timer and calls the block with "". "取消匹配" or the mask before that ends the countdown
// for good: the block is never called.
class FNRandomMatchingView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNRandomMatchingView> initFileModelbuttonClick(Block click);
    ~FNRandomMatchingView() override;

    Block block;
    std::shared_ptr<ui::Label> CountdownLabel;
    std::shared_ptr<core::TimerSource> timer;

    void setAlertView() override;
    void hideAlert() override;
    void touchUpInside();

private:
    void openCountdown();
};

// "匹配结果": the matched skier (picture, name with the sex icon, the level badge, the resort,
// "距您%@km") and "进入组队", which hands the skier's `userUid` to the block.
class FNMatchFriendsView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNMatchFriendsView> initTitle(const FNMatchFriendsModel& model, Block click);

    FNMatchFriendsModel model;
    Block block;
    std::shared_ptr<ui::ImageView> avatarImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ImageView> sexImageView;
    std::shared_ptr<ui::Button> levelButton;
    std::shared_ptr<ui::Label> resortLabel;
    std::shared_ptr<ui::Label> distanceLabel;

    void setAlertView() override;
    void touchUpInside();

    // The sex icon's picture for a `sex` value: "" for none ("0" or missing), "nv" for "2",
    // "nan" for anything else.
    static std::string sexImageName(const std::string& sex);
};

// The ski-level picker: one wheel of the offered levels, always opening on the first; "确定"
// hands the level on the wheel to the block. The caller never opens it with an empty list.
class FNSelectTeammateLevelView : public FNBasePopupView, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    using Block = std::function<void(const FNLevelListModel&)>;
    static std::shared_ptr<FNSelectTeammateLevelView> initFileModel(std::vector<FNLevelListModel> levels, Block click);

    std::vector<FNLevelListModel> xuanZe;
    FNLevelListModel pickerSelectRow;
    std::shared_ptr<ui::PickerView> pickerView;
    Block block;

    void setAlertView() override;
    void touchUpInside();

    long numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    long numberOfRowsInComponent(ui::PickerView&, long) override { return static_cast<long>(xuanZe.size()); }
    std::string titleForRow(ui::PickerView&, long row, long) override;
    double rowHeightForComponent(ui::PickerView&, long) override { return scaled(60); }
    void didSelectRow(ui::PickerView&, long row, long) override;
};
