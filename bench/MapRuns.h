#pragma once
// What the snow map's figures share: a fresh process's runner on a fresh data folder with the
// embedded demo server and the real clock, signed in as the demo user with the phone at 北大湖 and
// the skiing tab shown, ready to tap 雪场地图; whether the map shows every tile in view; the
// screen drawn as a window draws it.
#include "firna/runner/Runner.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>

namespace bench {

class MapRun {
public:
    // `figure` names the figure in what it says on the error stream.
    explicit MapRun(const char* figure, const std::string& folder)
        : m_figure(figure)
        , m_data(std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid())))
        , m_runner(m_out, m_err)
    {
    }
    ~MapRun()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_data, ignored);
    }
    const std::filesystem::path& data() const { return m_data; }
    // The wall clock (the default), or the runner's virtual clock: time passes only in `wait`,
    // and a run's wall time is then the program's own work (and its requests' and decoders').
    bool realTime = true;
    runner::Runner& runner() { return m_runner; }

    // Starts the program and goes to the skiing tab with the phone at 北大湖.
    bool start()
    {
        runner::Options options;
        options.dataDir = m_data.string();
        options.freshDemo = true;
        options.realTime = realTime;
        return m_runner.start(options)
            && run({ "tap #ToPasswordLogin", "type #phoneTF 13900001111", "type #PassWordTF abc123", "tap #LoginBtn", "wait 2", "tab 2", "wait 1",
                "gps at 43.4340 126.6237", "wait 1" });
    }
    // Each line in turn; false, said on the error stream, at the first that fails.
    bool run(std::initializer_list<std::string> lines)
    {
        for (const auto& line : lines)
            if (!m_runner.execute(line)) {
                std::fprintf(stderr, "%s: %s failed: %s\n", m_figure, line.c_str(), m_err.str().c_str());
                return false;
            }
        return true;
    }
    maps::MapView* map() { return dynamic_cast<maps::MapView*>(m_runner.driver().find("#mapView")); }
    // Every tile in view shown (at `level`, when given).
    bool shown(std::optional<int> level = std::nullopt)
    {
        auto* view = map();
        const auto* tiles = view ? &view->tileLayer() : nullptr;
        return tiles && (!level || tiles->cover().level == *level) && tiles->viewCount() > 0 && tiles->shownCount() == tiles->viewCount();
    }
    // The screen drawn at 2×, as the window draws it.
    static void drawScreen()
    {
        ui::Window* window = ui::Application::shared().keyWindow();
        render::Picture picture;
        window->layoutIfNeeded();
        render::redraw(*window, picture, 2);
    }

private:
    const char* m_figure;
    std::filesystem::path m_data;
    std::ostringstream m_out, m_err;
    runner::Runner m_runner;
};

}
