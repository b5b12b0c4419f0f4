#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace hud {
class ProgressHud;
}
namespace ui {
class View;
}

// The toasts every screen uses, as operations on any view (main loop only).

// Shows `text` in the view's progress HUD (reused when the view has one, else added), text only,
// and hides it after `time` seconds (0: it stays until hideLoading). Screens use 1 second.
void showLoadingMeg(ui::View& view, const std::string& text, unsigned time);
// Shows `text` in the view's HUD and returns the HUD.
std::shared_ptr<hud::ProgressHud> showLoadingMeg(ui::View& view, const std::string& text);
// As showLoadingMeg(view, text, time), with the named picture above the text.
void showLoadingMeg(ui::View& view, const std::string& text, const std::string& imageName, unsigned time);
// Hides the view's HUD at once.
void hideLoading(ui::View& view);
// Hides the view's HUD one second from now.
void delayHideLoading(ui::View& view);
// Whether the view's HUD takes touches.
void setLoadingUserInterfaceEnable(ui::View& view, bool enable);

// A grey message box (corner radius 7.5, "#585858", white 15-point medium text, any number of
// lines) at `frame` in the view, hidden 1.5 seconds later (and then removed).
void showCustomToastMessage(ui::View& view, const std::string& text, const ui::Rect& frame);

// showLoadingMeg(view, text, time) on the key window; nothing when there is none.
void showLoadingMegOnKeyWindow(const std::string& text, unsigned time);
