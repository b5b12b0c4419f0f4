#pragma once

#include "firna/account/lists/FNNotificationInfoModel.h"
#include "firna/base/FNBaseViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A row of the message list: icon, title, time, name and description; a friend request shows its
// agree and refuse buttons while open, its state text once answered.
class FNNotificationCell : public FNBaseViewCell {
public:
    // A friend request was answered: the message id and the answer (1 agree, 2 refuse).
    std::function<void(const std::string& messageId, int64_t answer)> aggreOrRejectButtonClick;

    void setModel(const FNNotificationInfoModel& newModel);

    // The row title of a message type ("" for a system notice and for unknown types).
    static std::string titleForType(int64_t type);

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    void aggrementButtonClickEvent(ui::Button& sender);
    void rejectButtonClickEvent(ui::Button& sender);

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::ImageView> iconImage;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::View> statusBtnView; // holds the two buttons
    std::shared_ptr<ui::Label> statusLabel;
    std::shared_ptr<ui::Button> aggreButton;
    std::shared_ptr<ui::Button> rejectButton;

    // The message shown.
    FNNotificationInfoModel model;
};
