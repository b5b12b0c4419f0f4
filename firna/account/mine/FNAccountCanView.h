#pragma once

#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class TextField;
}

// The account-deletion sheet "账号注销": an explanation and a field in which the user types the
// sentence "我确认注销此账号". "确定" hands the typed text to `block` and closes only when it is
// exactly that sentence (no trimming); anything else leaves the sheet open without a word. The
// field takes the keyboard 0.5 s after the sheet is built.
//
//   FNAccountCanView::initClick([weak](const std::string&) { ... })->show();
class FNAccountCanView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string& text)>;

    static constexpr const char* ConfirmationSentence = "我确认注销此账号";

    static std::shared_ptr<FNAccountCanView> initClick(Block block);

    // Set by the factory.
    Block block;

protected:
    void setAlertView() override;

private:
    // "确定".
    void touchUpInside(ui::Button& sender);

    std::shared_ptr<ui::TextField> textField;
};
