#pragma once

class FNBaseViewController;

// The look of the role screens: the base gradient hidden, a transparent navigation bar, and a
// full-screen horizontal gradient from `leftHex` to `rightHex` behind everything else.
void FNApplyRoleLook(FNBaseViewController& screen, const char* leftHex, const char* rightHex);
