#pragma once

// The screens of the mine area that other screens open by class name (the settings screen opens
// "FNAccountSecurityVC" and "FNBgImageModificationVC", the favourites list "FNMyPrivateMsgVC"):
// registers them with ui::ClassRegistry<ui::ViewController> once; later calls do nothing. The
// mine tab registers them when it is made.
class FNMineScreens {
public:
    static void registerClasses();
};
