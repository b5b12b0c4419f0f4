/*
 * Creates a styled label and adds it to a parent view; text and frame are left to the caller, who
 * gets a shared pointer.
 */
#include "firna/assist/FNRecordLabel.h"

#include "firna/common/ColorCategory.h"

std::shared_ptr<ui::Label> FNRecordLabel(ui::View& parent, const std::string& identifier, double size, const char* colourHex, bool bold)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setTextColor(colorWithHexString(colourHex));
    label->setFont(bold ? ui::Font::boldSystem(size) : ui::Font::system(size));
    parent.addSubview(label);
    return label;
}
