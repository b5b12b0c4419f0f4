#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The device tab's light panel: the four light modes and the custom colour. Choosing a mode
// sends the light reset to the helmet and the mode's frame 0.5 s later; the custom button widens
// to show the current colour and its "选择" button, which opens the colour wheel.
class FNDeviceLightPanel : public ui::View {
public:
    // Hands a frame to the helmet; true when it was queued.
    using Sender = std::function<bool(const std::string&)>;
    FNDeviceLightPanel(ui::Rect frame, Sender send);

    // The helmet's report of its light: "01"–"04" choose that mode, "00" none.
    void lightStateReported(const std::string& state);

private:
    // A tap on one of the five light buttons (also the button of a reported light state).
    void TouchLightModeButton(ui::Button& sender);
    // Opens the colour wheel for the custom colour.
    void TouchSelectColor(ui::Button&);
    void customButtonLook(bool selected);
    void sendAfterReset(std::function<std::string()> frame);

    Sender m_send;
    std::shared_ptr<ui::Button> dynamicBtn, acceptBtn, beginnerBtn, MusicalBtn, LightCustomButton, selectColorButton;
    std::shared_ptr<ui::Label> customLabel, currentColorLabel;
    std::shared_ptr<ui::View> SelectColorView;
};
