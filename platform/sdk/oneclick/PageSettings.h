#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace oneclick {

// Where an element of the authorisation page goes: the app's handler gets the screen size, the
// size of the view that will hold the element and the frame the service proposes, and answers
// the frame to use (in the holding view's coordinates).
using FrameHandler = std::function<ui::Rect(ui::Size screenSize, ui::Size holderSize, ui::Rect proposed)>;

// The frames of the page's own elements once the page is laid out, in the page view's
// coordinates: what the app needs to place its extra views.
struct PageLayout {
    ui::Size screenSize;
    ui::Size pageSize;
    ui::Rect bar;
    ui::Rect logo;
    ui::Rect slogan;
    ui::Rect number;
    ui::Rect signInButton;
    ui::Rect switchButton;
    ui::Rect agreement;
};

// The privacy alert: a card that asks for the agreement when the sign-in button is tapped while
// the agreement box is not ticked. Its button is "同意并继续"; its two background pictures and
// title colours are for the normal and the highlighted state.
struct PrivacyAlertSettings {
    bool shown = false; // false: the page only says that the agreement must be ticked
    bool continuesSignIn = true; // after "同意并继续" the sign-in goes on by itself
    bool showsCloseButton = true;
    bool showsMask = true;
    ui::Color maskColor = ui::Color::black();
    double maskAlpha = 0.3;

    ui::Color backgroundColor = ui::Color::whiteColor();
    double alpha = 1;
    // Corner radii in the order top-left, bottom-left, bottom-right, top-right.
    std::array<double, 4> cornerRadii { 10, 10, 10, 10 };
    FrameHandler frame; // holder: the page

    ui::Font titleFont = ui::Font::system(16);
    ui::Color titleColor = ui::Color::black();
    ui::Color titleBackgroundColor = ui::Color::whiteColor();
    FrameHandler titleFrame; // holder: the card

    // Text colour and link colour.
    std::array<ui::Color, 2> textColors { ui::Color::white(0.5), ui::Color::rgba(0, 0.48, 1) };
    ui::TextAlignment textAlignment = ui::TextAlignment::Center;
    ui::Color textBackgroundColor = ui::Color::whiteColor();
    FrameHandler textFrame; // holder: the card

    std::vector<ui::ImagePtr> buttonBackgrounds; // normal, highlighted
    std::vector<ui::Color> buttonTitleColors; // normal, highlighted
    ui::Font buttonFont = ui::Font::system(15);
    FrameHandler buttonFrame; // holder: the card
};

// How the app dresses the service's authorisation page. Every frame handler may be left empty:
// the element then keeps the proposed frame.
struct PageSettings {
    bool portraitOnly = true;

    // The bar across the top of the page.
    ui::Color barColor = ui::Color::whiteColor();
    std::string barTitle = "一键登录";
    ui::Color barTitleColor = ui::Color::black();
    ui::Font barTitleFont = ui::Font::system(17);
    bool hidesBackItem = false;
    // A view of the app's at the bar's trailing end; the service keeps it inside the bar.
    std::shared_ptr<ui::View> barExtraItem;
    FrameHandler barExtraItemFrame; // holder: the bar (status bar included)

    bool hidesSlogan = false;
    ui::ImagePtr logo;
    FrameHandler logoFrame;
    ui::Color numberColor = ui::Color::black();
    bool hidesSwitchButton = false;
    ui::ImagePtr pageBackground;

    std::string signInTitle = "本机号码一键登录";
    ui::Color signInTitleColor = ui::Color::whiteColor();
    ui::Font signInFont = ui::Font::system(17);
    // Normal, disabled and highlighted backgrounds.
    std::vector<ui::ImagePtr> signInBackgrounds;
    FrameHandler signInFrame;

    // The app's own views: added to the page view once, then placed at every layout.
    std::function<void(ui::View& pageView)> addExtraViews;
    std::function<void(const PageLayout& layout)> layoutExtraViews;

    PrivacyAlertSettings privacyAlert;
};

}
