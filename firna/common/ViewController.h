#pragma once

#include "platform/ui/ViewController.h"

// An empty screen that only calls its base when loaded; nothing shows it.
class ViewController : public ui::ViewController {
protected:
    void viewDidLoad() override;
};
