#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DevServer.h"

#include <optional>
#include <string>

namespace devserver {

// The demo's own map: its tiles, the resort at a position and the resorts' routes; the app's map
// settings point at its tiles unless configured.
DemoModule mapModule()
{
    DemoModule module;
    module.name = "map";
    module.file = "maps/demo-map.json";
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        if (auto why = makeFromDocument<DemoMapService>(demo, "maps/demo-map.json", [](const std::string& text, std::string* error) { return DemoMapService::create(text, error); }))
            return why;
        const std::string base = demo.server().baseUrl();
        demo.setUnlessConfigured("FIRNA_MAP_TILES_STANDARD", base + "/tiles/standard/{z}/{x}/{y}.png");
        demo.setUnlessConfigured("FIRNA_MAP_TILES_SATELLITE", base + "/tiles/satellite/{z}/{x}/{y}.png");
        demo.setUnlessConfigured("FIRNA_MAP_ATTRIBUTION", "演示地图");
        return std::nullopt;
    };
    return module;
}

}
