#pragma once

// The app's screens that are made by class name (the tab shell's roots). Registers them with
// ui::ClassRegistry<ui::ViewController> once; later calls do nothing.
class AppClassRegistry {
public:
    static void registerAll();
};
