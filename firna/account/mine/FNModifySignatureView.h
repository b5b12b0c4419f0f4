#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

namespace ui {
class TextField;
class TextView;
}

// The signature sheet "个性签名": a multi-line input (placeholder "请输入您的个性签名", at most
// 200 characters), "取消" and "确定". "确定" hands over a text of at least 50 characters and
// closes; a shorter one gets the one-second toast "签名长度不应少于50个字符" and the sheet stays.
// The input takes the keyboard 0.5 s after the sheet is built; the card sits on the keyboard.
// The sheet starts empty.
//
//   FNModifySignatureView::initClick([weak](const std::string& signature) { ... })->show();
class FNModifySignatureView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;

    static std::shared_ptr<FNModifySignatureView> initClick(Block block);

    // Set by the factory.
    Block block;

protected:
    void setAlertView() override;

private:
    void touchUpInside(ui::Button& sender);

    std::shared_ptr<ui::TextView> textField;
    std::shared_ptr<ui::TextField> CodeTF; // never made
};
