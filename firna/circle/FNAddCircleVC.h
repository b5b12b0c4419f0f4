#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/common/widgets/PhotoPickerManager.h"

#include <memory>

namespace photopicker {
class PhotoView;
}

// The post composer, pushed by the circle header with the picker's manager, whose choice (up to
// nine pictures or one video) it starts from.
//
// For now it shows that choice; writing and publishing come with the composer screen.
class FNAddCircleVC : public FNBaseViewController {
public:
    void setManager(std::shared_ptr<photopicker::PhotoManager> manager) { m_manager = std::move(manager); }
    const std::shared_ptr<photopicker::PhotoManager>& manager() const { return m_manager; }
    std::shared_ptr<photopicker::PhotoView> photoView;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<photopicker::PhotoManager> m_manager;
};
