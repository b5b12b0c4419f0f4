#pragma once

namespace ui {

class ViewController;

// The screen on top: start at the root screen of the application delegate's window (or the
// key window) and repeat: a navigation stack continues with its visible screen (the screen it
// presents, else its top), a tab container with its selected screen, any other screen with the
// screen it presents; a screen that presents nothing is the answer. Null without a root.
ViewController* visibleViewController();
// The same walk from a given screen.
ViewController* visibleViewControllerFrom(ViewController* controller);

}
