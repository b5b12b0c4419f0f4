#pragma once

#include <string>

namespace ui {

class View;
class Window;

// The screen as text: one line per visible view, indented two spaces per level, in drawing
// order (later lines lie on top: presented screens, popups, alerts and toasts come after the
// screens they cover). A line reads
//   Class#identifier [ControllerClass] (x,y,w,h) "text" key=value flags
// - Class is the view's class without namespace; #identifier when the view has one;
//   [ControllerClass] on a controller's root view; the frame is in the superview's coordinates.
// - Then what the class shows: texts in quotes (label text, button title, text field
//   text=/placeholder=), image names (image=, background=, url=), states (selected, disabled,
//   focused, on/off, secure ...), tag=N for tagged views, and drawn="..." for text a view draws
//   itself.
// - Hidden views, views with an alpha below 0.01, views outside the window, views clipped away by
//   their superview and everything beneath a full-screen presented screen are left out, with
//   their subviews. Every other view the seen rule (ui::Sight) does not count, and which the
//   driver's lookups and the runner's checks therefore pass over, ends its line with why:
//   unseen="zero size", unseen="clipped away by ScrollView#list", unseen="covered by View#mask". Controls that show their content as text (buttons, text fields, tab buttons)
//   do not list their inner label and image views.
// - When the keyboard is up, a last line "Keyboard (x,y,w,h)".
// The window is laid out first.
std::string dump(Window& window);
// One view and its subtree, indented from 0.
std::string dump(View& view);

}
