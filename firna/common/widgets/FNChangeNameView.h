#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <string>

namespace ui {
class TextField;
}

// The phone-number sheet: one number field that keeps at most 11 characters, "取消" and "确定".
// "确定" hands over only a valid mobile number that is not the signed-in user's own ("userPhone")
// and closes; a refusal is a one-second toast on the sheet and the sheet stays open. The field
// takes the keyboard 0.5 s after the sheet is built, and the card sits on the keyboard.
//
//   FNChangeNameView::initTitle("紧急联系人电话", [weak](const std::string& phone) { ... })->show();
class FNChangeNameView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;

    static std::shared_ptr<FNChangeNameView> initTitle(std::string title, Block Click);

    Block block;

    void setAlertView() override;

private:
    // After every edit: at most 11 characters, unless Simplified Chinese composition is under way.
    void textFieldChanged(ui::TextField& field);
    // "确定": checks in order (a mobile number, not the user's own), first failure toasts.
    void touchUpInside(ui::Button& sender);

    std::string title;
    std::shared_ptr<ui::TextField> textField;
};
