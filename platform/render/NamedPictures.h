#pragma once

#include "platform/core/Settings.h"

#include "platform/ui/Geometry.h"

#include <cairo.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace render {

// The app's own pictures: one SVG a name in the pictures folder (the one the program names with
// setNamedDirectory, else share/firna/images beside the installed program, else assets/images
// of the sources), drawn
// with librsvg into a pixel surface of the size asked for and kept per name and size.
class NamedPictures {
public:
    static NamedPictures& shared();
    // The pictures folder the program names (empty text: none), read at each look-up.
    static void setNamedDirectory(core::TextSource folder);

    // The folder the pictures are read from.
    static std::string directory();
    // The file of a name ("" when there is none: the name is drawn as a labelled box).
    std::string fileFor(const std::string& name);
    // The picture of `name` drawn `pixelWidth` × `pixelHeight`, or null without a readable file.
    // The surface belongs to the cache.
    cairo_surface_t* surface(const std::string& name, int pixelWidth, int pixelHeight);
    // The view box's size of the name's file.
    std::optional<ui::Size> naturalSize(const std::string& name);
    // Forgets every drawing (the folder may have changed).
    void clear();
    size_t cachedCount() const;

    ~NamedPictures();

private:
    mutable std::mutex m_mutex;
    std::map<std::tuple<std::string, int, int>, cairo_surface_t*> m_surfaces;
    std::map<std::string, std::optional<ui::Size>> m_sizes;
};

// Lets ui::Image::named take its natural size from the picture files (where no size is registered).
void installNamedPictureSizes();

}
