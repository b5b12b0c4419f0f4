// The window module: a desktop window with SDL2 (see WindowSurface.h). Loaded by the program the
// first time it opens a window.
#include "platform/render/WindowSurface.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace render {

namespace {

    // One desktop window together with the software renderer and the texture that frames pass
    // through. SdlSystem::open fills the fields one after another, so a surface abandoned halfway
    // holds nulls for whatever was not reached.
    class SdlSurface final : public WindowSurface {
    public:
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        // Size in renderer pixels, measured once in open and also the size of the texture. The
        // drawing methods clip against it.
        int width = 0, height = 0;
        // Set only after SDL_InitSubSystem has succeeded, so the destructor gives back exactly the
        // one reference this surface took.
        bool videoStarted = false;

        ~SdlSurface() override
        {
            // Torn down in the reverse order of creation: the texture belongs to the renderer, and
            // the renderer draws into the window. The checks let a partly built surface be
            // destroyed after open fails.
            if (texture)
                SDL_DestroyTexture(texture);
            if (renderer)
                SDL_DestroyRenderer(renderer);
            if (window)
                SDL_DestroyWindow(window);
            if (videoStarted)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }

        int pixelWidth() const override { return width; }
        int pixelHeight() const override { return height; }
        uint32_t windowId() const override { return window ? SDL_GetWindowID(window) : 0; }

        int eventDescriptor() const override
        {
#if defined(SDL_VIDEO_DRIVER_X11)
            SDL_SysWMinfo info;
            // SDL reads this version to know the layout of the struct it fills, so it must be set
            // before SDL_GetWindowWMInfo is called.
            SDL_VERSION(&info.version);
            // A build with X11 support can still run on another video driver, so the subsystem is
            // checked before the X11 part of the info is read. Otherwise the answer is -1, meaning
            // no descriptor to wait on.
            if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
                return ConnectionNumber(info.info.x11.display);
#endif
            return -1;
        }

        bool eventsWaiting() override
        {
            // Reads what the connection holds into the event queue, so that nothing read already
            // sits unseen while the program sleeps on the connection.
            SDL_PumpEvents();
            return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }

        bool poll(WindowEvent& out) override
        {
            SDL_Event e;
            // Events that have no translation are dropped and the loop goes on to the next one, so
            // false means the queue is empty, not merely that the last event was uninteresting.
            while (SDL_PollEvent(&e)) {
                // Starts afresh for each event, so no text or position from an earlier one is left
                // in the caller's object.
                out = WindowEvent {};
                switch (e.type) {
                case SDL_QUIT:
                    out.type = WindowEvent::Type::Quit;
                    return true;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                        out.type = WindowEvent::Type::Close;
                        return true;
                    }
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        out.type = WindowEvent::Type::Exposed;
                        return true;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT)
                        break;
                    out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
                    out.x = e.button.x;
                    out.y = e.button.y;
                    return true;
                case SDL_MOUSEMOTION:
                    out.type = WindowEvent::Type::PointerMoved;
                    out.x = e.motion.x;
                    out.y = e.motion.y;
                    return true;
                case SDL_MOUSEWHEEL: {
                    int x = 0, y = 0;
                    // The wheel's position is taken from SDL's current mouse state, while the
                    // amount comes from the event itself.
                    SDL_GetMouseState(&x, &y);
                    out.type = WindowEvent::Type::Wheel;
                    out.x = x;
                    out.y = y;
                    out.wheelY = e.wheel.y;
                    return true;
                }
                case SDL_TEXTINPUT:
                    out.type = WindowEvent::Type::Text;
                    out.text = e.text.text;
                    return true;
                case SDL_TEXTEDITING:
                    // Text an input method is still composing; the finished text arrives
                    // separately as SDL_TEXTINPUT.
                    out.type = WindowEvent::Type::Composition;
                    out.text = e.edit.text;
                    return true;
                case SDL_KEYDOWN:
                    out.type = WindowEvent::Type::Key;
                    // Only the editing keys are told apart here, because typed characters come as
                    // Text events. Both Enter keys give Return, and any other key is still
                    // reported, as Other.
                    switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                        out.key = WindowEvent::Key::Escape;
                        break;
                    case SDLK_BACKSPACE:
                        out.key = WindowEvent::Key::Backspace;
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        out.key = WindowEvent::Key::Return;
                        break;
                    default:
                        out.key = WindowEvent::Key::Other;
                        break;
                    }
                    return true;
                default:
                    break;
                }
            }
            return false;
        }

        void present(const uint8_t* pixels, int stride, int w, int h) override
        {
            // Clips the frame to the texture: a frame of 820 by 590 on a surface of 800 by 600
            // updates 800 by 590. The stride stays that of the full source row, so the cut-off
            // pixels are skipped.
            SDL_Rect area { 0, 0, std::min(w, width), std::min(h, height) };
            SDL_UpdateTexture(texture, &area, pixels, stride);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, &area, &area);
            SDL_RenderPresent(renderer);
        }

        void presentArea(const uint8_t* pixels, int stride, int x, int y, int w, int h) override
        {
            // Clips the right and bottom edges: with a width of 800, x = 790 and w = 20 give right
            // = 800, so 10 columns are drawn. A negative origin or an empty result draws nothing.
            const int right = std::min(x + w, width), bottom = std::min(y + h, height);
            if (x < 0 || y < 0 || right <= x || bottom <= y)
                return;
            SDL_Rect area { x, y, right - x, bottom - y };
            // The pixels point to the start of the whole frame, not of the area, so the first byte
            // is found by row and column at 4 bytes a pixel: x = 10, y = 2 and a stride of 3200
            // give 6440.
            SDL_UpdateTexture(texture, &area, pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, stride);
            // The whole texture is copied again, since a renderer's contents are not to be relied
            // on after a present. The texture keeps what earlier calls uploaded outside this area.
            SDL_Rect whole { 0, 0, width, height };
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, &whole, &whole);
            SDL_RenderPresent(renderer);
        }

        bool readPixels(uint8_t* pixels, int stride) const override
        {
            // The caller's buffer must hold height rows of stride bytes, with at least width * 4
            // bytes in each row.
            SDL_Rect area { 0, 0, width, height };
            return SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels, stride) == 0;
        }
    };

    class SdlSystem final : public WindowSystem {
    public:
        std::unique_ptr<WindowSurface> open(const std::string& title, int w, int h, std::string& error) const override
        {
            // The error text is read while the surface still exists, before its destructor makes
            // further SDL calls. The null returned becomes an empty unique_ptr.
            auto fail = [&](const std::string& what) {
                error = what + ": " + SDL_GetError();
                return nullptr;
            };
            auto surface = std::make_unique<SdlSurface>();
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                return fail("no desktop to open a window on");
            surface->videoStarted = true;
            surface->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_ALLOW_HIGHDPI);
            if (!surface->window)
                return fail("the window could not be opened");
            // The frames drawn go to the window's own pixels (MIT-SHM on X11), not through an
            // OpenGL texture that a machine without a graphics card draws in software threads.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            surface->renderer = SDL_CreateRenderer(surface->window, -1, SDL_RENDERER_SOFTWARE);
            if (!surface->renderer)
                return fail("the window cannot be drawn into");
            // With high DPI allowed, the output can have more pixels than the w by h asked for, so
            // the real size is measured before the texture is made to match it.
            SDL_GetRendererOutputSize(surface->renderer, &surface->width, &surface->height);
            // Four bytes a pixel, the same format readPixels asks for and the size presentArea
            // counts with. Streaming access suits a texture that is updated often.
            surface->texture = SDL_CreateTexture(surface->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->width,
                surface->height);
            if (!surface->texture)
                return fail("the window cannot be drawn into");
            // Turns on the text and composition events that poll translates.
            SDL_StartTextInput();
            return surface;
        }
    };

}

}

// What this module is: the name the loader asks for it by (a module copied under another name
// is refused).
extern "C" __attribute__((visibility("default"))) const char* firna_module_kind()
{
    return FIRNA_MODULE_NAME;
}

extern "C" __attribute__((visibility("default"))) const void* firna_module_entry(int version)
{
    // One object for the life of the module, so the caller must not delete the pointer. A version
    // that differs gets null, since a bare void pointer carries no type to check.
    static const render::SdlSystem system;
    return version == render::kWindowSystemVersion ? &system : nullptr;
}
