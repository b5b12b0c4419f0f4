#include "platform/render/NamedPictures.h"

#include "platform/core/Settings.h"
#include "platform/ui/Image.h"

#include <librsvg/rsvg.h>

#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

bool isFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name is a file name here: nothing that could leave the folder.
bool plainName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
}

constexpr size_t kMostDrawings = 1024;

}

NamedPictures& NamedPictures::shared()
{
    static NamedPictures pictures;
    return pictures;
}

NamedPictures::~NamedPictures() { clear(); }

std::string NamedPictures::directory()
{
    std::string named = core::Settings::value("FIRNA_IMAGES_DIR");
    if (isFolder(named))
        return named;
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string program(self, static_cast<size_t>(length));
        std::string bin = program.substr(0, program.find_last_of('/'));
        for (const std::string& candidate : { bin + "/../share/firna/images", bin + "/images" })
            if (isFolder(candidate))
                return candidate;
    }
    return FIRNA_IMAGES_DIR;
}

std::string NamedPictures::fileFor(const std::string& name)
{
    if (!plainName(name))
        return {};
    std::string path = directory() + "/" + name + ".svg";
    return isFile(path) ? path : std::string();
}

cairo_surface_t* NamedPictures::surface(const std::string& name, int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 4096 || pixelHeight > 4096)
        return nullptr;
    const auto key = std::make_tuple(name, pixelWidth, pixelHeight);
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_surfaces.find(key); found != m_surfaces.end())
            return found->second;
    }
    const std::string path = fileFor(name);
    cairo_surface_t* drawn = nullptr;
    if (!path.empty()) {
        GError* error = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
        if (handle) {
            drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
            cairo_t* cr = cairo_create(drawn);
            // Stretched to the size asked, as the phone scales a picture to fill a button or a
            // view (a drawing of its own proportions would sit as a square in a wide button).
            RsvgRectangle viewport { 0, 0, static_cast<double>(pixelWidth), static_cast<double>(pixelHeight) };
            double iw = 0, ih = 0;
            if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &iw, &ih) && iw > 0 && ih > 0) {
                cairo_scale(cr, pixelWidth / iw, pixelHeight / ih);
                viewport = RsvgRectangle { 0, 0, iw, ih };
            }
            if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
                cairo_surface_destroy(drawn);
                drawn = nullptr;
            }
            cairo_destroy(cr);
            g_object_unref(handle);
        }
        if (error)
            g_error_free(error);
    }
    std::lock_guard lock(m_mutex);
    if (m_surfaces.size() >= kMostDrawings) {
        for (auto& [_, surface] : m_surfaces)
            if (surface)
                cairo_surface_destroy(surface);
        m_surfaces.clear();
    }
    m_surfaces[key] = drawn; // a name that cannot be drawn is remembered as such
    return drawn;
}

std::optional<ui::Size> NamedPictures::naturalSize(const std::string& name)
{
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_sizes.find(name); found != m_sizes.end())
            return found->second;
    }
    std::optional<ui::Size> size;
    const std::string path = fileFor(name);
    if (!path.empty()) {
        GError* error = nullptr;
        if (RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error)) {
            double width = 0, height = 0;
            if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
                size = ui::Size(width, height);
            g_object_unref(handle);
        }
        if (error)
            g_error_free(error);
    }
    std::lock_guard lock(m_mutex);
    m_sizes[name] = size;
    return size;
}

void NamedPictures::clear()
{
    std::lock_guard lock(m_mutex);
    for (auto& [_, surface] : m_surfaces)
        if (surface)
            cairo_surface_destroy(surface);
    m_surfaces.clear();
    m_sizes.clear();
}

size_t NamedPictures::cachedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_surfaces.size();
}

void installNamedPictureSizes()
{
    ui::Image::setNamedSizeProvider([](const std::string& name) { return NamedPictures::shared().naturalSize(name); });
}

}
