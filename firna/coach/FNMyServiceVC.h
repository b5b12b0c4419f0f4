#pragma once

#include "firna/app/FNBaseViewController.h"

#include "platform/ui/Button.h"

#include <memory>

// The coach's services: for now the button that publishes a new course ("发布服务"); the lists of
// courses and orders come with the services work.
class FNMyServiceVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Button> publishButton;
    // Opens an empty course form.
    void TouchPublish(ui::Button& sender);

protected:
    void viewDidLoad() override;
};
