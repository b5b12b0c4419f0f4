#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The card of the sign-in prompt: "温馨提示", "此操作需要登录后才能操作呢", and the answers
// "再想想" (left) and "去登录" (right). 270 × 150 points, white, rounded.
class FNLoginAlertView : public ui::View {
public:
    static constexpr double Width = 270;
    static constexpr double Height = 150;

    static std::shared_ptr<FNLoginAlertView> create();
    explicit FNLoginAlertView(ui::Rect frame = { 0, 0, Width, Height });

    std::function<void()> yesButtonBlock;
    std::function<void()> noButtonBlock;

private:
    void loadSubViews();
    void yesButtonClick();
    void noButtonClick();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Button> noButton;
    std::shared_ptr<ui::Button> yesButton;
    std::shared_ptr<ui::View> horLine;
    std::shared_ptr<ui::View> verLine;
};
