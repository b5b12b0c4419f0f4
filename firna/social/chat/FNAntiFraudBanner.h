#pragma once

#include <memory>

namespace ui {
class Label;
class View;
class ViewController;
}

// What both chat screens lay over their chat view: the top of the chat under the navigation bar
// (88 points on a phone at least 375 × 812, else 64), and the anti-fraud banner.
double FNChatViewTop();

// The anti-fraud banner over `screen`'s view at `top`: full width, ceil(65W/375) high, "#FFEAE8",
// one label inset ceil(18W/375) in "#FF4B3B" (12/14/16 points, two lines). Five seconds later it
// fades out over one second and stays, invisible.
struct FNAntiFraudBanner {
    std::shared_ptr<ui::View> view;
    std::shared_ptr<ui::Label> label;
};
FNAntiFraudBanner FNAddAntiFraudBanner(ui::ViewController& screen, double top);
