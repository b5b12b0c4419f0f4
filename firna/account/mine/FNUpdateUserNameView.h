#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

namespace ui {
class TextField;
}

// The nickname sheet "修改姓名": one centred field (placeholder "请输入您的昵称"), "取消" and
// "确定". "确定" hands the field's text to the block as it stands and closes; an empty name (or
// one of spaces only) is refused with the toast "请输入您的昵称" and the sheet stays open.
// The field takes the keyboard 0.5 s after the sheet is built; the card sits on the keyboard.
// The sheet starts empty.
//
//   FNUpdateUserNameView::initClick([weak](const std::string& name) { ... })->show();
class FNUpdateUserNameView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;

    static std::shared_ptr<FNUpdateUserNameView> initClick(Block block);

    // Set by the factory.
    Block block;

protected:
    void setAlertView() override;

private:
    void touchUpInside(ui::Button& sender);

    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::TextField> CodeTF; // never made
};
