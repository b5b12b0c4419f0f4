#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <memory>

// The look of a YLPasswordInputView.
class YLPasswordInputViewConfigure {
public:
    static std::shared_ptr<YLPasswordInputViewConfigure> defaultConfig();

    bool isShow = false; // draw the digits themselves instead of dots
    unsigned long passwordNum = 6; // digits and squares
    double squareWidth = 42;
    double pointRadius = 9;
    double spaceMultiple = 5; // each outer margin, in gaps between squares
    ui::Color pointColor = ui::Color::black();
    ui::Color rectColor = ui::Color::rgb255(221, 221, 221);
    ui::Color rectBackgroundColor = ui::Color::whiteColor();
    ui::Color backgroundColor = ui::Color::whiteColor();
    ui::Color textColor = ui::Color::black();
    ui::Font font = ui::Font::system(15);
    bool threePartyKeyboard = false; // allow other keyboards; input is then not marked secure
};
