#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// The one-button message sheet: a title, a message of at most two lines and an OK button with
// the caller's title, which hands "" to the block and closes. The mask still closes it.
//
//   FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", {})->show();
class FNAlertMessageView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;

    static std::shared_ptr<FNAlertMessageView> initFileModelbuttonClick(std::string Title, std::string message, std::string OkBtn, Block block);

    Block block;

    void setAlertView() override;

private:
    // OK: logs the sender's tag; with a block, calls it with "" and closes. Without a block the
    // sheet stays open (the mask closes it).
    void touchUpInside(ui::Button& sender);

    std::string Title;
    std::string message;
    std::string OkBtn;
};
