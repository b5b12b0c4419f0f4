#pragma once

#include "firna/app/FNBaseViewController.h"

#include "platform/ui/TextField.h"

#include <memory>

// The post search, opened from the circle header's search box.
//
// For now it shows the search field; searching comes with the post search screen.
class FNCircleSearchVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::TextField> searchField;

protected:
    void viewDidLoad() override;
};
