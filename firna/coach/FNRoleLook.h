#pragma once

class FNBaseViewController;

// The look of the role screens: the base gradient hidden, a transparent navigation bar, and a
// full-screen horizontal gradient from `leftHex` to `rightHex` behind everything else.
void FNApplyRoleLook(FNBaseViewController& screen, const char* leftHex, const char* rightHex);
// The transparent bar alone: the screen's bar exists once it is on a navigation stack, so the
// role screens clear it again each time they appear.
void FNClearNavigationBar(FNBaseViewController& screen);

// The role lists' proportional lengths: the main screen's width, and `k` of it rounded up.
namespace rolelook {
double W();
double scaled(double k);
}
