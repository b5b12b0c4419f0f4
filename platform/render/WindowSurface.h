#pragma once

// What the window module (libfirna-window.so, on SDL2) offers the program: a desktop window that
// shows pixels and tells what the person did. Loaded when the first window opens; this header
// names no SDL type, so nothing else links SDL.

#include <cstdint>
#include <memory>
#include <string>

namespace render {

inline constexpr int kWindowSystemVersion = 3;

// What the person did, in points of the window.
struct WindowEvent {
    enum class Type { None,
        Quit,
        Close,
        Exposed,
        PointerDown,
        PointerMoved,
        PointerUp,
        Wheel,
        Text,
        Composition,
        Key };
    enum class Key { Other,
        Escape,
        Backspace,
        Return };
    Type type = Type::None;
    double x = 0, y = 0; // the pointer (for a wheel turn, where the pointer stands)
    double wheelY = 0; // notches, positive away from the person
    std::string text; // typed or composed text
    Key key = Key::Other;
};

class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual uint32_t windowId() const = 0;
    // The next event, false when none waits. Only the primary button's presses are told.
    virtual bool poll(WindowEvent& event) = 0;
    // The descriptor that becomes readable when the desktop sends the window something (the
    // display connection), or -1 when the desktop offers none to wait on.
    virtual int eventDescriptor() const = 0;
    // Whether events were read off the connection already and wait to be polled (nothing to
    // sleep for then).
    virtual bool eventsWaiting() = 0;
    // Shows 32-bit pixels (cairo's ARGB layout) from the top left corner.
    virtual void present(const uint8_t* pixels, int stride, int width, int height) = 0;
    // Shows the part `x`, `y`, `width` × `height` of such pixels anew (`pixels` is the whole
    // picture's first pixel): only that part is handed over, the rest shows as it was.
    virtual void presentArea(const uint8_t* pixels, int stride, int x, int y, int width, int height) = 0;
    // What the window shows, read back into `pixels` (pixelWidth × pixelHeight).
    virtual bool readPixels(uint8_t* pixels, int stride) const = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // A window of `width` × `height` points; null with `error` when the desktop refuses.
    virtual std::unique_ptr<WindowSurface> open(const std::string& title, int width, int height, std::string& error) const = 0;
};

}
