/*
 * Turns GPX text into one flat list of track points, joining tracks and segments in file order.
 * parseGpx walks gpx, trk, trkseg and trkpt by name, skipping other elements, and number() and
 * core::parseIsoTime check the values. Reading is strict: the first bad point ends it with a
 * message, and the points gathered so far are dropped. readGpxFile adds the file access and puts
 * the path in front of the message.
 */
#include "platform/location/Gpx.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Strings.h"
#include "platform/storage/AtomicFile.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace loc {

namespace {

    // The element's name without a namespace prefix.
    const char* localName(const pugi::xml_node& node)
    {
        // "x:trkpt" yields "trkpt". The prefix is cut off without looking at which namespace it
        // stands for.
        const char* name = node.name();
        const char* colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }

    // Finds the first direct child element of that name. When there is none, the empty node
    // converts to false and its child_value() is an empty text, so callers can chain on the result
    // without a check.
    pugi::xml_node child(const pugi::xml_node& node, const char* name)
    {
        for (auto c : node.children())
            if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
                return c;
        return {};
    }

    // The whole text must be one finite number, blanks around it aside: " 12.5 " gives 12.5, while
    // "12.5m", "nan" and "1e999" (which overflows to infinity) give nothing.
    std::optional<double> number(const char* text)
    {
        if (!text)
            return std::nullopt;
        while (std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        // Needed because strtod consumes nothing here and leaves `end` on the terminator, so an
        // empty text would otherwise pass as 0.
        if (!*text)
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(text, &end);
        while (end && std::isspace(static_cast<unsigned char>(*end)))
            ++end;
        if (!end || *end != '\0' || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

}

std::optional<GpxTrack> parseGpx(const std::string& text, std::string& error)
{
    pugi::xml_document document;
    auto result = document.load_buffer(text.data(), text.size());
    if (!result) {
        error = std::string("not an XML document: ") + result.description() + " at byte " + std::to_string(result.offset);
        return std::nullopt;
    }
    auto root = document.document_element();
    if (!root || std::strcmp(localName(root), "gpx") != 0) {
        error = "not a GPX document (its root element is not gpx)";
        return std::nullopt;
    }
    GpxTrack track;
    size_t index = 0;
    for (auto trk : root.children()) {
        if (trk.type() != pugi::node_element || std::strcmp(localName(trk), "trk") != 0)
            continue;
        // Stays open until a track supplies a name that is not blank, so a later track's name is
        // used when the earlier ones have none.
        if (track.name.empty())
            track.name = core::trim(child(trk, "name").child_value());
        for (auto seg : trk.children()) {
            if (seg.type() != pugi::node_element || std::strcmp(localName(seg), "trkseg") != 0)
                continue;
            for (auto pt : seg.children()) {
                if (pt.type() != pugi::node_element || std::strcmp(localName(pt), "trkpt") != 0)
                    continue;
                // Counts from 1 through all segments and tracks, so the number in a message is the
                // point's place in the whole document.
                ++index;
                TrackPoint point;
                auto lat = number(pt.attribute("lat").value());
                auto lon = number(pt.attribute("lon").value());
                // A missing attribute reads as an empty text and so has no value; NAN stands in
                // for it until the check below refuses the point.
                point.coordinate = { lat.value_or(NAN), lon.value_or(NAN) };
                if (!lat || !lon || !point.coordinate.isValid()) {
                    error = "track point " + std::to_string(index) + " has no valid lat and lon";
                    return std::nullopt;
                }
                // A point without the element is fine and keeps hasElevation false, but an element
                // that is present and empty is an error, since number() gives nothing for it.
                if (auto ele = child(pt, "ele")) {
                    auto value = number(ele.child_value());
                    if (!value) {
                        error = "track point " + std::to_string(index) + " has an elevation that is not a number";
                        return std::nullopt;
                    }
                    point.elevation = *value;
                    point.hasElevation = true;
                }
                auto time = core::parseIsoTime(child(pt, "time").child_value());
                if (!time) {
                    error = "track point " + std::to_string(index) + " has no readable time";
                    return std::nullopt;
                }
                point.time = *time;
                track.points.push_back(point);
            }
        }
    }
    // A well-formed document holding just routes or way points ends here, so a returned track has
    // at least one point.
    if (track.points.empty()) {
        error = "the GPX document has no track points";
        return std::nullopt;
    }
    return track;
}

std::optional<GpxTrack> readGpxFile(const std::string& path, std::string& error)
{
    auto file = storage::readFile(path);
    if (file.status != storage::FileRead::Status::Read) {
        error = "cannot read " + path + (file.status == storage::FileRead::Status::Missing ? ": no such file" : "");
        return std::nullopt;
    }
    auto track = parseGpx(file.content, error);
    if (!track)
        error = path + ": " + error;
    return track;
}

}
