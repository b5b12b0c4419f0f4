#pragma once

#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct pollfd;

namespace ui {
class Window;
}

namespace render {

// A desktop window (SDL2, through the window module loaded when the first one opens) showing the app's window as the phone shows it, point for point, and
// taking a person's input as the phone would:
// - a click (press and release without moving) is a tap on the view under the pointer;
// - a drag scrolls the list under the pointer with the pointer; over anything else the view
//   under the pointer hears the finger's moves (sliders, drag handles);
// - typed text goes into the focused field, composed text (an input method's) as marked text;
//   Backspace deletes backward, Return presses the field's return key;
// - Esc calls onEscape (the runner goes back one screen), closing the window calls onClose.
// It draws from the tree, and only when something asked for it: pump() handles what the person
// did and draws a new frame after an input event, after work ran on the main loop (replies,
// timers, animation completions, movie frames), after a view changed (geometry, look, hierarchy,
// layout or drawing asked for), or after setNeedsRedraw(). An idle window draws nothing; a frame
// that comes out as the one shown is not shown again. Everything runs on the main thread.
class DesktopWindow {
public:
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens a window the size of `window` in points (its pixels follow the desktop's scale).
    // Null, with `error` set, when there is no desktop to open it on.
    static std::unique_ptr<DesktopWindow> open(ui::Window& window, const std::string& title, std::string* error = nullptr);

    // Handles the input that arrived and redraws if something asked for it. False once the
    // window was closed.
    bool pump();
    // Sleeps until there is something to do: the desktop sent the window an event, work was
    // posted to the main loop or falls due (core::RunLoop::waitForWork), one of `fds` (a
    // terminal, say) is ready, or `realSecondsBound` passed. An idle window does not wake. Without
    // a connection to wait on (a desktop that offers none) it looks again after 20 ms. Returns
    // how many of `fds` are ready.
    int wait(pollfd* fds, size_t count, double realSecondsBound);
    // The next pump draws a frame (a command changed the app outside the main loop's work).
    void setNeedsRedraw() { m_needsRedraw = true; }
    // Frames drawn since the window opened.
    uint64_t framesDrawn() const { return m_framesDrawn; }
    bool isOpen() const { return m_open; }

    // What the window shows now, read back from the desktop, and its pixels a point.
    Picture shownPicture() const;
    double scale() const { return m_scale; }
    // The desktop's id of the window (input events name it).
    uint32_t windowId() const;

    std::function<void()> onEscape;
    std::function<void()> onClose;

private:
    DesktopWindow() = default;
    struct Sdl;
    void handle(const void* event);
    void redraw(bool force);
    void press(ui::Point point);
    void move(ui::Point point);
    void release(ui::Point point);

    std::unique_ptr<Sdl> m_sdl;
    ui::Window* m_window = nullptr;
    double m_scale = 1;
    bool m_open = false;
    std::string m_shownPixels; // of the last whole frame shown (empty after a part was shown)
    Picture m_frame;
    Redrawer m_redrawer;
    bool m_needsRedraw = true;
    uint64_t m_framesDrawn = 0;
    // What the last frame saw: the main loop's work and the views' changes up to it.
    uint64_t m_seenTasks = 0;
    uint64_t m_seenChanges = 0;

    // The pointer while a button is down.
    struct Press;
    std::unique_ptr<Press> m_press;
};

}
