/*
 * Shows a ui::Window on the desktop and turns pointer, wheel and key events into the touches,
 * gestures and text input its views take. open() loads the window module, makes the surface and
 * draws the first frame. After that wait() sleeps until there is work, and pump() handles the
 * waiting events and then draws if anything may have changed. Frames are drawn into m_frame and
 * handed to the surface whole or as the one area that changed. A quit or close event clears
 * m_open, and pump() returns false from then on.
 */
#include "platform/render/DesktopWindow.h"

#include "platform/core/Module.h"
#include "platform/core/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowSurface.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace render {

namespace {

    // A press that moves less than this (points) is a tap.
    constexpr double kTapSlop = 6;

    // The list a vertical wheel turn scrolls: the innermost scroll view under the pointer that
    // scrolls vertically (a horizontal strip passes it on, as it does a finger's vertical drag).
    ui::ScrollView* scrollViewAt(ui::Window& window, ui::Point point)
    {
        // When nothing is hit the loop does not start and the result is null.
        for (ui::View* v = window.hitTest(point); v; v = v->superview())
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && scroll->scrollsDrag(true))
                return scroll;
        return nullptr;
    }

    // The pinch a wheel turn zooms instead: one on a view under the pointer that lies inside any
    // list the wheel would scroll (a map in a list zooms, the list around it does not scroll).
    ui::PinchGestureRecognizer* pinchAt(ui::Window& window, ui::Point point)
    {
        ui::View* hit = window.hitTest(point);
        ui::Touch touch { point, hit };
        for (ui::View* v = hit; v; v = v->superview()) {
            // Tested before the view's own recognizers, so a pinch on the list itself or further
            // out is not found and the wheel scrolls.
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && scroll->scrollsDrag(true))
                return nullptr;
            for (auto& g : v->gestureRecognizers())
                if (auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(g.get()); pinch && pinch->accepts(touch))
                    return pinch;
        }
        return nullptr;
    }

    // Null when nothing has the focus or the focused view takes no keys; callers have to test it.
    ui::KeyInput* focusedInput(ui::Window& window) { return dynamic_cast<ui::KeyInput*>(window.firstResponder()); }

}

struct DesktopWindow::Sdl {
    std::unique_ptr<WindowSurface> surface;
};

struct DesktopWindow::Press {
    ui::Point start;
    // Null until then, which is how release() tells a tap from a drag.
    std::unique_ptr<ui::FingerDrag> finger; // once the pointer has moved beyond a tap
};

DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::open(ui::Window& window, const std::string& title, std::string* error)
{
    // Without a display SDL would fall back to a window nobody sees; unless such a driver is
    // asked for by name (SDL_VIDEODRIVER), that is an error the person should hear about.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (error)
            *error = "no desktop to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    std::string why;
    auto* system = core::loadModule<WindowSystem>("firna-window", kWindowSystemVersion, "window", why);
    if (!system) {
        if (error)
            *error = why;
        return nullptr;
    }
    ui::Rect bounds = window.bounds();
    int w = static_cast<int>(std::lround(bounds.width())), h = static_cast<int>(std::lround(bounds.height()));
    auto surface = system->open(title, w, h, why);
    if (!surface) {
        if (error)
            *error = why;
        return nullptr;
    }
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow());
    desktop->m_sdl = std::make_unique<Sdl>();
    desktop->m_sdl->surface = std::move(surface);
    // Pixels for each point: 750 pixels across a window 375 points wide give 2. The result is
    // never below 1, and the inner bound avoids dividing by a width of zero.
    desktop->m_scale = std::max(1.0, double(desktop->m_sdl->surface->pixelWidth()) / std::max(1, w));
    // Only the address is kept, so the ui::Window has to outlive this object.
    desktop->m_window = &window;
    desktop->m_open = true;
    // Forced, so the first frame is presented without being compared with an earlier one.
    desktop->redraw(true);
    return desktop;
}

uint32_t DesktopWindow::windowId() const { return m_sdl ? m_sdl->surface->windowId() : 0; }

bool DesktopWindow::pump()
{
    if (!m_open)
        return false;
    WindowEvent event;
    // m_open is tested again each time round because handling an event may close the window; what
    // is still queued is then left alone.
    while (m_open && m_sdl->surface->poll(event)) {
        if (event.type != WindowEvent::Type::None)
            m_needsRedraw = true;
        handle(&event);
    }
    if (!m_open)
        return false;
    // Besides events, a task run on the main loop or a change noted by a view calls for a new
    // frame. The two counters are compared with their values after the last drawing.
    if (m_needsRedraw || core::RunLoop::main().tasksRun() != m_seenTasks || ui::View::displayChanges() != m_seenChanges)
        redraw(false);
    return m_open;
}

int DesktopWindow::wait(pollfd* fds, size_t count, double realSecondsBound)
{
    // How often a window whose desktop offers nothing to wait on looks for events.
    constexpr double kLookAgain = 0.02;
    // A copy, so the window's own connection can join the wait without touching the caller's
    // array.
    std::vector<pollfd> all(fds, fds + count);
    double bound = realSecondsBound;
    const int connection = m_open ? m_sdl->surface->eventDescriptor() : -1;
    // Added last, so the first `count` entries still line up with the caller's.
    if (connection >= 0)
        all.push_back(pollfd { connection, POLLIN, 0 });
    else
        bound = std::min(bound, kLookAgain);
    // Events already taken off the connection would not make its descriptor readable again, so the
    // wait must not sleep on them.
    if (m_open && m_sdl->surface->eventsWaiting())
        bound = 0;
    const int ready = core::RunLoop::main().waitForWork(all.data(), all.size(), bound);
    // Counts the caller's descriptors only: when just the window's connection is readable the
    // result is 0, and pump() finds the event.
    int mine = 0;
    for (size_t i = 0; i < count && ready > 0; ++i) {
        fds[i].revents = all[i].revents;
        mine += fds[i].revents != 0;
    }
    return mine;
}

void DesktopWindow::handle(const void* raw)
{
    // pump() passes the address of a WindowEvent, and the argument has to be one.
    const WindowEvent& e = *static_cast<const WindowEvent*>(raw);
    using Type = WindowEvent::Type;
    switch (e.type) {
    case Type::Quit:
    case Type::Close:
        // Cleared before the callback, so the window already counts as closed while onClose runs.
        m_open = false;
        if (onClose)
            onClose();
        break;
    case Type::Exposed:
        redraw(true);
        break;
    case Type::PointerDown:
        press(ui::Point { e.x, e.y });
        break;
    case Type::PointerMoved:
        // Movement with no press under way is hovering and has no counterpart among touches.
        if (m_press)
            move(ui::Point { e.x, e.y });
        break;
    case Type::PointerUp:
        if (m_press)
            release(ui::Point { e.x, e.y });
        break;
    case Type::Wheel:
        if (auto* pinch = pinchAt(*m_window, ui::Point { e.x, e.y })) {
            // A notch up spreads the fingers a little: four notches are one zoom level.
            auto keep = pinch->shared_from_this();
            const ui::Point at { e.x, e.y };
            pinch->scale = 1;
            pinch->fire(ui::GestureRecognizer::State::Began, at);
            // Four notches up give a scale of 2 and four down give 0.5, relative to the 1 sent
            // with Began. The clamp holds one event between 1/32 and 32.
            pinch->scale = std::pow(2.0, std::clamp(e.wheelY, -20.0, 20.0) / 4);
            pinch->fire(ui::GestureRecognizer::State::Changed, at);
            pinch->fire(ui::GestureRecognizer::State::Ended, at);
        } else if (auto* scroll = scrollViewAt(*m_window, ui::Point { e.x, e.y })) {
            // Held for the two calls below, in case what they set off drops the last other
            // reference to the view.
            auto keep = scroll->shared_from_this();
            // Each notch counts as 40 points, with the sign turned: a wheelY of 1 pulls by -40.
            scroll->pull(0, -e.wheelY * 40.0);
            scroll->release();
        }
        break;
    case Type::Text:
        if (auto* input = focusedInput(*m_window)) {
            auto* field = dynamic_cast<ui::TextField*>(m_window->firstResponder());
            auto* view = dynamic_cast<ui::TextView*>(m_window->firstResponder());
            bool composing = (field && field->hasMarkedText()) || (view && view->hasMarkedText());
            // Finished text goes through unmarkText() while a composition is open, so that it
            // closes the composition instead of being typed beside it.
            if (composing)
                input->unmarkText(e.text);
            else
                input->insertText(e.text);
        }
        break;
    case Type::Composition:
        if (auto* input = focusedInput(*m_window); input && !e.text.empty())
            input->setMarkedText(e.text);
        break;
    case Type::Key:
        switch (e.key) {
        case WindowEvent::Key::Escape:
            if (onEscape)
                onEscape();
            break;
        case WindowEvent::Key::Backspace:
            if (auto* input = focusedInput(*m_window))
                input->deleteBackward();
            break;
        case WindowEvent::Key::Return:
            // Tested first, because a text field treats Return as an action of its own, while
            // another focused input gets a line break.
            if (auto* field = dynamic_cast<ui::TextField*>(m_window->firstResponder()))
                field->pressReturn();
            else if (auto* input = focusedInput(*m_window))
                input->insertText("\n");
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

// Only notes where the press began. The views hear nothing until move() or release() has settled
// whether it is a drag or a tap.
void DesktopWindow::press(ui::Point point)
{
    m_press = std::make_unique<Press>();
    m_press->start = point;
}

void DesktopWindow::move(ui::Point point)
{
    Press& p = *m_press;
    // From (100, 100), a move to (103, 104) is 5 points and still a tap, while (104, 105) is about
    // 6.4 and starts the drag. Once the finger exists, coming back near the start does not undo
    // it.
    if (!p.finger && std::hypot(point.x - p.start.x, point.y - p.start.y) < kTapSlop)
        return;
    // The finger goes down where the press began, not where the pointer is now, so the drag covers
    // the whole distance.
    if (!p.finger)
        p.finger = std::make_unique<ui::FingerDrag>(*m_window, p.start);
    p.finger->moveTo(point);
}

void DesktopWindow::release(ui::Point point)
{
    // Taken out of the member first, so no press is pending while the views react to the tap or
    // the end of the drag.
    auto p = std::move(m_press);
    ui::Driver driver(m_window);
    // Uses the start point, so a small slip before letting go does not move the tap.
    if (!p->finger)
        driver.tapAt(p->start);
    else
        p->finger->end(point);
    // The finger is gone before the driver settles the window.
    p.reset();
    driver.settle();
}

void DesktopWindow::redraw(bool force)
{
    Picture& picture = m_frame;
    // Without this the redrawer works from what it holds of earlier frames.
    if (force || m_needsRedraw)
        m_redrawer.invalidate();
    const PixelArea drawn = m_redrawer.redraw(*m_window, picture, m_scale);
    ++m_framesDrawn;
    // What the drawing itself laid out is in this frame.
    m_needsRedraw = false;
    m_seenTasks = core::RunLoop::main().tasksRun();
    m_seenChanges = ui::View::displayChanges();
    cairo_surface_t* surface = picture.surface();
    if (!surface || drawn.empty())
        return;
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached them.
    cairo_surface_flush(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const char* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
    if (!drawn.whole) {
        // A movie's next frame: handed over where it lies, as it is.
        m_sdl->surface->presentArea(reinterpret_cast<const uint8_t*>(data), stride, drawn.x, drawn.y, drawn.width, drawn.height);
        // The copy no longer matches the screen after a partial update. Left in place, it could
        // make a later whole frame look already shown and be skipped.
        m_shownPixels.clear();
        return;
    }
    // Row padding is included, as the stride covers it: a stride of 1600 bytes and 800 rows copy
    // 1280000 bytes.
    std::string pixels(data, static_cast<size_t>(stride) * picture.height());
    // An identical frame is not presented again unless forced; an exposed window needs its pixels
    // back even though they have not changed.
    if (!force && pixels == m_shownPixels)
        return;
    m_sdl->surface->present(reinterpret_cast<const uint8_t*>(data), stride, picture.width(), picture.height());
    m_shownPixels = std::move(pixels);
}

// Reads back what the surface holds instead of returning m_frame; when the read fails the result
// is a default Picture.
Picture DesktopWindow::shownPicture() const
{
    const int w = m_sdl->surface->pixelWidth(), h = m_sdl->surface->pixelHeight();
    Picture picture(w, h, m_scale);
    cairo_surface_t* surface = picture.surface();
    if (!surface)
        return picture;
    cairo_surface_flush(surface);
    if (!m_sdl->surface->readPixels(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface)))
        return Picture();
    // Tells cairo that the pixels were written behind its back, so it does not go on using
    // anything it had cached for them.
    cairo_surface_mark_dirty(surface);
    return picture;
}

}
