/*
 * Gives labels and panels one common look, so that the separate panels match.
 */
#include "firna/device/FNDevicePanelKit.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Layer.h"

namespace device_panels {

std::shared_ptr<ui::Label> label(const std::string& identifier, ui::Rect frame, double fontSize, const char* color)
{
    auto made = ui::Label::create(frame);
    made->setIdentifier(identifier);
    made->setFont(ui::Font::system(fontSize));
    made->setTextColor(colorWithHexString(color));
    return made;
}

// Takes a plain reference, so a panel can pass itself from its constructor, where shared_from_this
// cannot be used yet.
void lookAsPanel(ui::View& panel, const std::string& identifier)
{
    panel.setIdentifier(identifier);
    panel.setBackgroundColor(ui::Color::whiteColor());
    panel.layer().cornerRadius = 15;
}

}
