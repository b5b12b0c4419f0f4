#include "platform/render/DesktopWindow.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace render {

namespace {

// A press that moves less than this (points) is a tap.
constexpr double kTapSlop = 6;

// The list a vertical wheel turn scrolls: the innermost scroll view under the pointer that
// scrolls vertically (a horizontal strip passes it on, as it does a finger's vertical drag).
ui::ScrollView* scrollViewAt(ui::Window& window, ui::Point point)
{
    for (ui::View* v = window.hitTest(point); v; v = v->superview())
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && scroll->scrollsDrag(true))
            return scroll;
    return nullptr;
}

ui::KeyInput* focusedInput(ui::Window& window) { return dynamic_cast<ui::KeyInput*>(window.firstResponder()); }

}

struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int pixelWidth = 0, pixelHeight = 0;

    ~Sdl()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

struct DesktopWindow::Press {
    ui::Point start;
    std::unique_ptr<ui::FingerDrag> finger; // once the pointer has moved beyond a tap
};

DesktopWindow::~DesktopWindow() = default;

std::unique_ptr<DesktopWindow> DesktopWindow::open(ui::Window& window, const std::string& title, std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Without a display SDL would fall back to a window nobody sees; unless such a driver is
    // asked for by name (SDL_VIDEODRIVER), that is an error the person should hear about.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (error)
            *error = "no desktop to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("no desktop to open a window on");
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow());
    desktop->m_sdl = std::make_unique<Sdl>();
    auto& sdl = *desktop->m_sdl;
    ui::Rect bounds = window.bounds();
    int w = static_cast<int>(std::lround(bounds.width())), h = static_cast<int>(std::lround(bounds.height()));
    sdl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window)
        return fail("the window could not be opened");
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer)
        return fail("the window cannot be drawn into");
    SDL_GetRendererOutputSize(sdl.renderer, &sdl.pixelWidth, &sdl.pixelHeight);
    desktop->m_scale = std::max(1.0, double(sdl.pixelWidth) / std::max(1, w));
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sdl.pixelWidth, sdl.pixelHeight);
    if (!sdl.texture)
        return fail("the window cannot be drawn into");
    SDL_StartTextInput();
    desktop->m_window = &window;
    desktop->m_open = true;
    desktop->redraw(true);
    return desktop;
}

uint32_t DesktopWindow::windowId() const { return m_sdl ? SDL_GetWindowID(m_sdl->window) : 0; }

bool DesktopWindow::pump()
{
    if (!m_open)
        return false;
    SDL_Event event;
    while (m_open && SDL_PollEvent(&event))
        handle(&event);
    if (m_open)
        redraw(false);
    return m_open;
}

void DesktopWindow::handle(const void* raw)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_QUIT:
        m_open = false;
        if (onClose)
            onClose();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_open = false;
            if (onClose)
                onClose();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            redraw(true);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            press(ui::Point { double(e.button.x), double(e.button.y) });
        break;
    case SDL_MOUSEMOTION:
        if (m_press)
            move(ui::Point { double(e.motion.x), double(e.motion.y) });
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && m_press)
            release(ui::Point { double(e.button.x), double(e.button.y) });
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        if (auto* scroll = scrollViewAt(*m_window, ui::Point { double(x), double(y) })) {
            auto keep = scroll->shared_from_this();
            scroll->pull(0, -e.wheel.y * 40.0);
            scroll->release();
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (auto* input = focusedInput(*m_window)) {
            auto* field = dynamic_cast<ui::TextField*>(m_window->firstResponder());
            auto* view = dynamic_cast<ui::TextView*>(m_window->firstResponder());
            bool composing = (field && field->hasMarkedText()) || (view && view->hasMarkedText());
            if (composing)
                input->unmarkText(std::string(e.text.text));
            else
                input->insertText(e.text.text);
        }
        break;
    case SDL_TEXTEDITING:
        if (auto* input = focusedInput(*m_window); input && e.edit.text[0] != '\0')
            input->setMarkedText(e.edit.text);
        break;
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
            if (onEscape)
                onEscape();
            break;
        case SDLK_BACKSPACE:
            if (auto* input = focusedInput(*m_window))
                input->deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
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

void DesktopWindow::press(ui::Point point)
{
    m_press = std::make_unique<Press>();
    m_press->start = point;
}

void DesktopWindow::move(ui::Point point)
{
    Press& p = *m_press;
    if (!p.finger && std::hypot(point.x - p.start.x, point.y - p.start.y) < kTapSlop)
        return;
    if (!p.finger)
        p.finger = std::make_unique<ui::FingerDrag>(*m_window, p.start);
    p.finger->moveTo(point);
}

void DesktopWindow::release(ui::Point point)
{
    auto p = std::move(m_press);
    ui::Driver driver(m_window);
    if (!p->finger)
        driver.tapAt(p->start);
    else
        p->finger->end(point);
    p.reset();
    driver.settle();
}

void DesktopWindow::redraw(bool force)
{
    Picture& picture = m_frame;
    render::redraw(*m_window, picture, m_scale);
    cairo_surface_t* surface = picture.surface();
    if (!surface)
        return;
    cairo_surface_flush(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int w = std::min(picture.width(), m_sdl->pixelWidth), h = std::min(picture.height(), m_sdl->pixelHeight);
    const char* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
    std::string pixels(data, static_cast<size_t>(stride) * picture.height());
    if (!force && pixels == m_shownPixels)
        return;
    SDL_Rect area { 0, 0, w, h };
    SDL_UpdateTexture(m_sdl->texture, &area, data, stride);
    SDL_RenderClear(m_sdl->renderer);
    SDL_RenderCopy(m_sdl->renderer, m_sdl->texture, &area, &area);
    SDL_RenderPresent(m_sdl->renderer);
    m_shownPixels = std::move(pixels);
}

Picture DesktopWindow::shownPicture() const
{
    Picture picture(m_sdl->pixelWidth, m_sdl->pixelHeight, m_scale);
    cairo_surface_t* surface = picture.surface();
    if (!surface)
        return picture;
    cairo_surface_flush(surface);
    SDL_Rect area { 0, 0, m_sdl->pixelWidth, m_sdl->pixelHeight };
    if (SDL_RenderReadPixels(m_sdl->renderer, &area, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(surface),
            cairo_image_surface_get_stride(surface)) != 0)
        return Picture();
    cairo_surface_mark_dirty(surface);
    return picture;
}

}
