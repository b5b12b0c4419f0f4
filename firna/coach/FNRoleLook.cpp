/*
 * Gives a role screen its background and clears its bar. FNApplyRoleLook includes the bar step,
 * which can also run alone later because it leaves the layers untouched.
 */
#include "firna/coach/FNRoleLook.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

// Meant for one call per screen: each call inserts another gradient layer and none is taken out.
void FNApplyRoleLook(FNBaseViewController& screen, const char* leftHex, const char* rightHex)
{
    if (screen.layer_Bg)
        screen.layer_Bg->hidden = true;
    FNClearNavigationBar(screen);
    auto gradient = ui::Layer::create(ui::Layer::Kind::Gradient);
    gradient->name = "roleGradient";
    gradient->colors = { colorWithHexString(leftHex), colorWithHexString(rightHex) };
    gradient->startPoint = { 0, 0.5 };
    gradient->endPoint = { 1, 0.5 };
    gradient->frame = ui::Screen::bounds();
    screen.view()->layer().insertSublayer(gradient, 0);
}

void FNClearNavigationBar(FNBaseViewController& screen)
{
    // Off a navigation stack there is no bar to clear, and the call does nothing.
    if (auto* navigation = screen.navigationController())
        if (auto* bar = navigation->navigationBarFor(screen))
            bar->setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
}

namespace rolelook {

double W() { return ui::Screen::main().width; }
// On a 375-point screen, 0.1 gives 37.5 and so 38.
double scaled(double k) { return std::ceil(k * W()); }

}
