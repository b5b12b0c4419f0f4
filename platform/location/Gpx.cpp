#include "platform/location/Gpx.h"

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
        const char* name = node.name();
        const char* colon = std::strrchr(name, ':');
        return colon ? colon + 1 : name;
    }

    pugi::xml_node child(const pugi::xml_node& node, const char* name)
    {
        for (auto c : node.children())
            if (c.type() == pugi::node_element && std::strcmp(localName(c), name) == 0)
                return c;
        return {};
    }

    std::optional<double> number(const char* text)
    {
        if (!text)
            return std::nullopt;
        while (std::isspace(static_cast<unsigned char>(*text)))
            ++text;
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

    bool digits(const std::string& text, size_t at, size_t count, int& value)
    {
        if (at + count > text.size())
            return false;
        value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    }

    std::string trimmed(const std::string& text)
    {
        size_t b = text.find_first_not_of(" \t\r\n");
        if (b == std::string::npos)
            return {};
        size_t e = text.find_last_not_of(" \t\r\n");
        return text.substr(b, e - b + 1);
    }

}

std::optional<double> parseIsoTime(const std::string& raw)
{
    std::string text = trimmed(raw);
    int year, month, day, hour, minute, second;
    if (!digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-'
        || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !digits(text, 11, 2, hour)
        || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        size_t start = ++at;
        double scale = 0.1;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start)
            return std::nullopt;
    }
    int offset = 0;
    if (at < text.size()) {
        char zone = text[at];
        if ((zone == 'Z' || zone == 'z') && at + 1 == text.size()) {
            offset = 0;
        } else if (zone == '+' || zone == '-') {
            int zh, zm = 0;
            if (!digits(text, at + 1, 2, zh))
                return std::nullopt;
            size_t next = at + 3;
            if (next < text.size() && text[next] == ':')
                ++next;
            if (next < text.size()) {
                if (!digits(text, next, 2, zm) || next + 2 != text.size())
                    return std::nullopt;
            }
            if (zh > 23 || zm > 59)
                return std::nullopt;
            offset = (zh * 60 + zm) * 60 * (zone == '-' ? -1 : 1);
        } else {
            return std::nullopt;
        }
    }
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    time_t seconds = timegm(&tm);
    if (tm.tm_mday != day) // 31 February and the like
        return std::nullopt;
    return static_cast<double>(seconds) - offset + fraction;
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
        if (track.name.empty())
            track.name = trimmed(child(trk, "name").child_value());
        for (auto seg : trk.children()) {
            if (seg.type() != pugi::node_element || std::strcmp(localName(seg), "trkseg") != 0)
                continue;
            for (auto pt : seg.children()) {
                if (pt.type() != pugi::node_element || std::strcmp(localName(pt), "trkpt") != 0)
                    continue;
                ++index;
                TrackPoint point;
                auto lat = number(pt.attribute("lat").value());
                auto lon = number(pt.attribute("lon").value());
                point.coordinate = { lat.value_or(NAN), lon.value_or(NAN) };
                if (!lat || !lon || !point.coordinate.isValid()) {
                    error = "track point " + std::to_string(index) + " has no valid lat and lon";
                    return std::nullopt;
                }
                if (auto ele = child(pt, "ele")) {
                    auto value = number(ele.child_value());
                    if (!value) {
                        error = "track point " + std::to_string(index) + " has an elevation that is not a number";
                        return std::nullopt;
                    }
                    point.elevation = *value;
                    point.hasElevation = true;
                }
                auto time = parseIsoTime(child(pt, "time").child_value());
                if (!time) {
                    error = "track point " + std::to_string(index) + " has no readable time";
                    return std::nullopt;
                }
                point.time = *time;
                track.points.push_back(point);
            }
        }
    }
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
