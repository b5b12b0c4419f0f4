// The picture module: the app's SVG pictures drawn with librsvg (see SvgDrawing.h). Loaded by the
// program the first time it draws a named picture.
#include "platform/render/SvgDrawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace render {

namespace {

    class RsvgDrawing final : public SvgDrawing {
    public:
        bool draw(const std::string& path, cairo_t* cr, int width, int height, std::string& error) const override
        {
            GError* failure = nullptr;
            RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
            bool ok = false;
            if (handle) {
                // Stretched to the size asked, as the phone scales a picture to fill a button or a
                // view (a drawing of its own proportions would sit as a square in a wide button).
                RsvgRectangle viewport { 0, 0, static_cast<double>(width), static_cast<double>(height) };
                double iw = 0, ih = 0;
                cairo_save(cr);
                if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) && iw > 0 && ih > 0) {
                    cairo_scale(cr, width / iw, height / ih);
                    viewport = RsvgRectangle { 0, 0, iw, ih };
                }
                ok = rsvg_handle_render_document(handle, cr, &viewport, &failure);
                cairo_restore(cr);
                g_object_unref(handle);
            }
            if (failure) {
                error = failure->message ? failure->message : "the picture cannot be drawn";
                g_error_free(failure);
            }
            return ok;
        }

        std::optional<std::pair<double, double>> intrinsicSize(const std::string& path) const override
        {
            GError* failure = nullptr;
            std::optional<std::pair<double, double>> size;
            if (RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure)) {
                double width = 0, height = 0;
                if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
                    size = std::make_pair(width, height);
                g_object_unref(handle);
            }
            if (failure)
                g_error_free(failure);
            return size;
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
    static const render::RsvgDrawing drawing;
    return version == render::kSvgDrawingVersion ? &drawing : nullptr;
}
