// The runner's command for the phone's positions: gps. It drives the same position source the
// tests drive: a GPX track replayed on the clock, one fixed position, or none.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"

#include "platform/location/Gpx.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "tools/devserver/DevServer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace runner {

namespace {

    // Turns a gps line into calls on the shared PositionSource, which holds the mode and the
    // replay between commands. gpsCommand tries the forms in turn: no words prints the status,
    // then "off", then "at", and whatever is left is a track file with an optional speed.
    // Coordinates and speeds are read by number, which takes a word only when the whole of it is a
    // finite number. Each form that changes the source does so after its input has been checked,
    // and settles before it returns.
    std::optional<double> number(const std::string& text)
    {
        if (text.empty())
            return std::nullopt;
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        if (!end || *end != '\0' || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // Rounded to one decimal: 754 seconds are 12.57 minutes and give "12.6".
    std::string minutes(double seconds)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", seconds / 60);
        return buffer;
    }

    bool statusCommand(Runner& r)
    {
        auto& source = loc::PositionSource::shared();
        switch (source.mode()) {
        case loc::PositionSource::Mode::Off:
            r.out() << "gps: off\n";
            break;
        case loc::PositionSource::Mode::Fixed:
            r.out() << "gps: one fixed position\n";
            break;
        case loc::PositionSource::Mode::Replay:
            r.out() << "gps: " << source.replayedCount() << " of " << source.replayLength() << " points delivered"
                    << (source.replayFinished() ? " (the replay has ended)" : "") << "\n";
            break;
        }
        return true;
    }

    bool gpsCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        if (words->empty())
            return statusCommand(r);
        auto& source = loc::PositionSource::shared();
        const std::string& first = (*words)[0];
        // "off" and "at" are matched before file names, so a track in a file called "at" has to be
        // given as "./at".
        if (first == "off" && words->size() == 1) {
            source.stop();
            r.out() << "gps: off\n";
            r.settle();
            return true;
        }
        if (first == "at") {
            if (words->size() < 3 || words->size() > 4)
                return r.usageError("gps");
            auto lat = number((*words)[1]), lon = number((*words)[2]);
            // A missing altitude counts as 0, while one that is there but unreadable gives nullopt
            // and is refused below.
            auto alt = words->size() == 4 ? number((*words)[3]) : std::optional<double>(0);
            // NAN fills in for an unreadable number so that the coordinate can be built before the
            // check. The check looks at the optionals too and so does not rest on isValid alone.
            loc::Coordinate at { lat.value_or(NAN), lon.value_or(NAN) };
            if (!lat || !lon || !alt || !at.isValid())
                return r.fail("gps at needs a latitude (-90 to 90), a longitude (-180 to 180) and an optional altitude in metres");
            source.setFixed(at, *alt);
            r.out() << "gps: fixed position set\n";
            r.settle();
            return true;
        }
        if (words->size() > 2)
            return r.usageError("gps");
        double speed = 1;
        if (words->size() == 2) {
            auto value = number((*words)[1]);
            // number has already refused "nan" and "inf", so comparing with the two ends is
            // enough: 0 is refused, 0.5 and 100000 are taken.
            if (!value || *value <= 0 || *value > 100000)
                return r.fail("the replay speed is a number of times faster than recorded, above 0 and at most 100000, not \"" + (*words)[1] + "\"");
            speed = *value;
        }
        // A relative name that is not here is looked up in the demo data (gpx/descent.gpx).
        std::string path = first;
        if (!path.empty() && path[0] != '/' && !std::filesystem::exists(path)) {
            std::string demo = devserver::DevServer::demoDir() + "/" + path;
            if (std::filesystem::exists(demo))
                path = demo;
        }
        // When neither place has the file, path is still the name as typed, and reading fails on
        // that name.
        auto track = loc::readGpxFile(path, error);
        if (!track)
            return r.fail(error);
        // Length and count are taken before the points are moved into the source, since
        // track->points must not be relied on afterwards. The length is last time minus first,
        // whatever the speed: points from 0 to 1800 seconds show as 30.0 min, also at 10x.
        double recorded = track->points.back().time - track->points.front().time;
        size_t count = track->points.size();
        source.replay(std::move(track->points), speed);
        r.out() << "gps: replaying " << count << " points (" << minutes(recorded) << " min recorded) at " << speed << "x; wait moves it\n";
        // Missing permission is no failure: the replay has been handed over and the command still
        // succeeds. The note tells the user why the app may show no position yet.
        if (!loc::isAuthorized(loc::LocationManager::authorizationStatus()))
            r.out() << "gps: the app may not locate yet (" << loc::authorizationName(loc::LocationManager::authorizationStatus())
                    << "); it asks when a screen needs positions\n";
        r.settle();
        return true;
    }

}

void registerLocationCommands(CommandTable& table)
{
    table.add({ "gps", "gps FILE [SPEED] | gps at LAT LON [ALT] | gps off",
        "the phone's positions: replay a GPX track SPEED times faster than recorded (time moves with wait), stand at one place, or none; "
        "gps alone tells what it does",
        gpsCommand });
}

}
