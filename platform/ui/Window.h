#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class ViewController;

// The app's window: the root of the view tree. It shows its root controller's view, the views
// of presented controllers above it, and whatever the app adds straight to it (popups, the
// loading indicator), in the order they were added.
class Window : public View {
public:
    static std::shared_ptr<Window> create(Rect frame = Screen::bounds());
    explicit Window(Rect frame = Screen::bounds());
    ~Window() override;

    ViewController* rootViewController() const { return m_root.get(); }
    const std::shared_ptr<ViewController>& rootViewControllerPtr() const { return m_root; }
    // Replaces the root: the old root (and whatever it presents) disappears and is released by
    // the window, the new one appears (when the window is visible).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // A transition of the whole window (the root switch's cross-dissolve): the block runs at
    // once, the completion after `duration` on the clock (see Animation).
    void transition(double duration, unsigned options, std::function<void()> animations, std::function<void(bool)> completion = {});

    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    bool isShown() const { return m_shown; }

    View* firstResponder() const { return m_firstResponder.lock().get(); }
    // Something is about to cover the window's content (a popup, an action sheet, a picker, a
    // presented or pushed screen): the text input that has the keyboard ends its editing first,
    // so the keyboard goes down before the cover rises. An input inside `cover` (a field of the
    // popup itself) keeps it. Returns whether the keyboard's owner gave it up.
    bool endEditingBeneath(const View* cover = nullptr);
    // The same on the key window (when there is one).
    static bool endEditingBeneathKeyWindow(const View* cover = nullptr);

    EdgeInsets safeAreaInsets() const override;
    void layoutSubviews() override;

private:
    friend class View;
    std::shared_ptr<ViewController> m_root;
    std::weak_ptr<View> m_firstResponder;
    bool m_shown = false;
};

}
