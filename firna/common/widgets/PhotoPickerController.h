#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace photopicker {

// The album picker: the album's items as buttons that the user selects and deselects (no more
// than the manager leaves room for, only the kinds it allows), "完成" to hand the choice over,
// "取消" to leave without one. It dismisses itself either way.
class PhotoPickerController : public ui::ViewController {
public:
    explicit PhotoPickerController(std::shared_ptr<PhotoManager> manager);

    std::function<void(const std::vector<PhotoModel>& chosen)> didDone;

protected:
    void viewDidLoad() override;

private:
    void toggle(size_t index);

    std::shared_ptr<PhotoManager> m_manager;
    std::vector<std::shared_ptr<ui::Button>> m_itemButtons;
    std::vector<size_t> m_chosen; // album indices, in the order they were selected
    std::map<size_t, PhotoModel> m_edited; // videos cut by the editor, by album index
};

}
