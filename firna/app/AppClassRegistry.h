#pragma once

// The composition root's table of screens. The tab shell makes its five roots by class name
// ("FNCircleVC", "FNGroupVC", "FNHelmetVC", "FNDeviceVC", "FNMyMineVC"): registerAll registers
// them with ui::ClassRegistry<ui::ViewController>, and fills in the ScreenLinks (base/) by which
// a room opens a screen of a room above it. No other screen is made by name. Once; later calls
// do nothing.
class AppClassRegistry {
public:
    static void registerAll();
};
