#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/role/FNVideoModels.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/core/Model.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A video row: its name and cover; the preview button plays it in the row, the video button
// over the window; the edit button opens its form.
class FNDisplayVideoCell : public FNBaseViewCell {
public:
    void setModel(const FNUserVideoInfoModel& video);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNUserVideoInfoModel model;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Button> videoButton;
    std::shared_ptr<ui::Button> previewButton;
    std::shared_ptr<ui::Button> editButton;
    void touchPreviewButton(ui::Button& sender);
    void TouchVideoBtn(ui::Button& sender);
    void TouchEditButton(ui::Button& sender);
};
