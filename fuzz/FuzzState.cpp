// The demo server's kept state: whatever bytes its state file holds, a start brings it back or
// sets it aside with a message, without a fault (the circle's posts and comments stand for the
// services' sections).
#include "platform/core/Log.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static storage::ScopedDataDirectory folder;
    static core::LogCapture quiet;
    static devserver::DevServer server;
    static std::shared_ptr<devserver::CircleService> circle = [] {
        auto document = storage::readWholeFile(devserver::DevServer::demoDir() + "/circle.json");
        return document ? devserver::CircleService::create(*document) : nullptr;
    }();
    quiet.clear();
    const std::string stateFolder = folder.path() + "/demo-server";
    std::error_code ignored;
    std::filesystem::remove_all(stateFolder, ignored);
    std::filesystem::create_directories(stateFolder, ignored);
    storage::writeFileAtomically(stateFolder + "/state.json", std::string(reinterpret_cast<const char*>(data), size));
    devserver::DemoState state(stateFolder);
    if (circle)
        state.add(
            "circle", [] { return circle->saveState(); }, [](const nlohmann::json& kept, bool apply) { return circle->restoreState(kept, apply); });
    state.keepUploads(server);
    (void)state.load();
    (void)state.save();
    return 0;
}
