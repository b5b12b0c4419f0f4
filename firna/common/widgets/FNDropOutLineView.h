#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

// The confirmation sheet: a title, a content text of at most two lines, an OK button with the
// caller's title and "取消". OK hands "" to the block and closes; "取消" and the mask only close.
//
//   FNDropOutLineView::initTitle("退出登录", "确定要退出当前账号吗？", "确定", [](const std::string&) { ... })->show();
class FNDropOutLineView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;

    static std::shared_ptr<FNDropOutLineView> initTitle(std::string title, std::string content, std::string OkBtn, Block Click);

    Block block;

    // Sets the card's height to exactly `height` points (no safe-area inset added). Call it
    // before show().
    void setViewHeight(double height);

    void setAlertView() override;

private:
    // OK: logs the sender's tag; with a block, calls it with "" and closes. Without a block the
    // sheet stays open.
    void touchUpInside(ui::Button& sender);

    std::string title;
    std::string content;
    std::string OkBtn;
    double ViewHeight = 0;
};
