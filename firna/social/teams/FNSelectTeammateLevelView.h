#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/social/teams/FNMatchingModels.h"

#include "platform/ui/PickerView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The popups of random teammate matching. Each closes on a tap of its mask or its cancel button
// without calling its block; the confirming action calls the block (when set) and then closes.
//
// The ski-level picker: one wheel of the offered levels, always opening on the first; "确定"
// hands the level on the wheel to the block. The caller never opens it with an empty list.
class FNSelectTeammateLevelView : public FNBasePopupView, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    using Block = std::function<void(const FNLevelListModel&)>;
    static std::shared_ptr<FNSelectTeammateLevelView> initFileModel(std::vector<FNLevelListModel> levels, Block click);

    void setAlertView() override;

private:
    void touchUpInside();

    long numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    long numberOfRowsInComponent(ui::PickerView&, long) override { return static_cast<long>(xuanZe.size()); }
    std::string titleForRow(ui::PickerView&, long row, long) override;
    double rowHeightForComponent(ui::PickerView&, long) override { return scaled(60); }
    void didSelectRow(ui::PickerView&, long row, long) override;

    std::vector<FNLevelListModel> xuanZe;
    FNLevelListModel pickerSelectRow;
    std::shared_ptr<ui::PickerView> pickerView;
    Block block;
};
