/*
 * Turns a picture name into an SVG file in the images folder, and from that into a cairo surface
 * of a requested pixel size or the picture's natural size. Drawing goes through a module loaded on
 * demand, while sizes are read here from the root element's attributes. Both results are cached in
 * maps guarded by one mutex, failures included, so a bad name costs its file work once until the
 * entry is dropped. The mutex is not held during file reading and drawing.
 */
#include "platform/render/NamedPictures.h"

#include "platform/core/Module.h"
#include "platform/core/Program.h"
#include "platform/core/Settings.h"
#include "platform/render/SvgDrawing.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Image.h"

#include <pugixml.hpp>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace render {

namespace {

    // stat follows symbolic links, so a link to a folder counts as one.
    bool isFolder(const std::string& path)
    {
        struct stat info { };
        return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool isFile(const std::string& path)
    {
        struct stat info { };
        return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // A name is a file name here: nothing that could leave the folder.
    bool plainName(const std::string& name)
    {
        return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
    }

    // Counts cached surfaces, one per name and pixel size, with failed ones included.
    constexpr size_t kMostDrawings = 1024;
    // A picture file larger than this is no drawing of ours: its size is not read.
    constexpr size_t kLargestDrawing = 1 << 20;

    // A length in absolute units as pixels (96 an inch); absent for relative or unknown units.
    std::optional<double> absoluteLength(const char* text)
    {
        if (!text || !*text)
            return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // Written as !(value > 0) so that NaN is refused along with zero and negatives; the upper
        // bound also stops infinity.
        if (end == text || !(value > 0) || value > 1e6)
            return std::nullopt;
        const std::string unit(end);
        // The rest of the text must match a unit exactly: "12pt" gives 12 * 96 / 72 = 16, while
        // "50%", "2em" and "12 pt" with a space give nothing.
        static const std::pair<const char*, double> units[] = { { "", 1 }, { "px", 1 }, { "pt", 96.0 / 72 }, { "pc", 16 }, { "in", 96 },
            { "cm", 96 / 2.54 }, { "mm", 96 / 25.4 } };
        for (const auto& [name, factor] : units)
            if (unit == name)
                return value * factor;
        return std::nullopt;
    }

}

// surface() treats a null result as a picture that cannot be drawn.
const SvgDrawing* svgDrawing(std::string& error) { return core::loadModule<SvgDrawing>("firna-svg", kSvgDrawingVersion, "picture", error); }

std::optional<std::pair<double, double>> svgSize(const std::string& path)
{
    auto text = storage::readWholeFile(path, kLargestDrawing);
    pugi::xml_document document;
    if (!text || !document.load_buffer(text->data(), text->size()))
        return std::nullopt;
    pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "svg")
        return std::nullopt;
    // A missing attribute reads as an empty string in pugixml and so gives no length. Both lengths
    // are needed; a viewBox is not used in their place.
    auto width = absoluteLength(root.attribute("width").value()), height = absoluteLength(root.attribute("height").value());
    if (!width || !height)
        return std::nullopt;
    return std::make_pair(*width, *height);
}

namespace {
    core::Configured<core::TextSource>& namedDirectory()
    {
        static core::Configured<core::TextSource> configured;
        return configured;
    }
}

// Leaves the caches alone: names already looked up keep their earlier results until clear().
void NamedPictures::setNamedDirectory(core::TextSource folder)
{
    namedDirectory().set(std::move(folder));
}

NamedPictures& NamedPictures::shared()
{
    static NamedPictures pictures;
    return pictures;
}

NamedPictures::~NamedPictures() { clear(); }

// Tried in order: the configured folder, then two places relative to the program, then the folder
// fixed at build time, which is returned without checking that it exists. A configured folder that
// is missing is passed over.
std::string NamedPictures::directory()
{
    std::string named = core::read(namedDirectory().get());
    if (isFolder(named))
        return named;
    if (std::string bin = core::programFolder(); !bin.empty()) {
        for (const std::string& candidate : { bin + "/../share/firna/images", bin + "/images" })
            if (isFolder(candidate))
                return candidate;
    }
    return FIRNA_SOURCE_IMAGES_DIR;
}

// An empty result stands for both a refused name and a missing file.
std::string NamedPictures::fileFor(const std::string& name)
{
    if (!plainName(name))
        return {};
    std::string path = directory() + "/" + name + ".svg";
    return isFile(path) ? path : std::string();
}

// The cache owns the returned surface and destroys it in clear() or when the map fills up, so a
// caller must not destroy it, and needs a reference of its own to keep it longer.
cairo_surface_t* NamedPictures::surface(const std::string& name, int pixelWidth, int pixelHeight)
{
    // At four bytes a pixel, the largest surface allowed takes 64 MiB. Refused sizes are not
    // cached.
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 4096 || pixelHeight > 4096)
        return nullptr;
    const auto key = std::make_tuple(name, pixelWidth, pixelHeight);
    {
        std::lock_guard lock(m_mutex);
        // A null entry is a hit too: it records an earlier failure.
        if (auto found = m_surfaces.find(key); found != m_surfaces.end())
            return found->second;
    }
    const std::string path = fileFor(name);
    cairo_surface_t* drawn = nullptr;
    std::string error;
    if (!path.empty()) {
        if (const SvgDrawing* drawing = svgDrawing(error)) {
            drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
            cairo_t* cr = cairo_create(drawn);
            if (!drawing->draw(path, cr, pixelWidth, pixelHeight, error)) {
                // The context still holds its own reference, so the surface lives until
                // cairo_destroy below.
                cairo_surface_destroy(drawn);
                drawn = nullptr;
            }
            cairo_destroy(cr);
        }
    }
    std::lock_guard lock(m_mutex);
    // A full cache is emptied whole before the new entry goes in, which keeps it at 1024 entries
    // or fewer. The sizes are left in place.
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
    if (const std::string path = fileFor(name); !path.empty())
        if (auto read = svgSize(path))
            size = ui::Size(read->first, read->second);
    std::lock_guard lock(m_mutex);
    // An absent size is stored as well, so the file is not looked for again before clear().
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

// Includes the null entries kept for pictures that could not be drawn.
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
