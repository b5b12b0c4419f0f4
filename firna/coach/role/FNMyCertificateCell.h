/*
 * Declares a table row that keeps a copy of its certificate, so that its edit button can open the
 * form without asking the table.
 */
#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/FNOwnList.h"
#include "firna/coach/role/FNCertificateModels.h"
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

// A certificate row: its name above a sideways strip of its pictures, and an edit button.
class FNMyCertificateCell : public FNBaseViewCell {
public:
    // Needs the views from awakeFromNib; it may be called again when the row is reused, and
    // replaces the earlier pictures.
    void setModel(const FNUserCertificateInfoModel& certificate);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    // The certificate on show, replaced by each setModel call.
    FNUserCertificateInfoModel model;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::ScrollView> pictureStrip;
    std::shared_ptr<ui::Button> editButton;
    void TouchEditButton(ui::Button& sender);
};
