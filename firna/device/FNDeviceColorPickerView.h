#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "firna/device/WSColorImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <string>

// Picks one colour on the wheel: the caption names it ("选择的颜色是(#RRGGBB)"), a swatch shows
// it, and "确认选择" hands it to `block` (opaque white when the wheel was never touched).
class FNDeviceColorPickerView : public FNBasePopupView {
public:
    using Block = std::function<void(const ui::Color&)>;
    static std::shared_ptr<FNDeviceColorPickerView> initTitle(std::string title, Block Click);

    void setAlertView() override;

private:
    void picked(const ui::Color& colour);
    void placeSwatch();

    std::string title;
    Block block;
    std::shared_ptr<ui::Label> TitleColor;
    std::shared_ptr<ui::View> ColorView;
    std::shared_ptr<WSColorImageView> colorWheel;
    ui::Color selectColor = ui::Color::whiteColor();
};
