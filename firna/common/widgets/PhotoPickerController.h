#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace photopicker {

// The album picker: the album's items as buttons that the user selects and deselects (no more
// than the manager leaves room for, only the kinds it allows), "完成" to hand the choice over,
// "取消" to leave without one. It dismisses itself either way. Each tile shows a ring at its
// top-right corner ("albumCheck"), filled with the tile's place in the choice (1, 2 ...) while it
// is chosen; the count of chosen items stands on the done button ("pickerDoneCount", hidden while
// nothing is chosen).
class PhotoPickerController : public ui::ViewController {
public:
    explicit PhotoPickerController(std::shared_ptr<PhotoManager> manager);

    std::function<void(const std::vector<PhotoModel>& chosen)> didDone;

protected:
    void viewDidLoad() override;

private:
    void toggle(size_t index);
    // The checks and the done button's count for the choice as it is now.
    void showChoice();

    std::shared_ptr<PhotoManager> m_manager;
    std::vector<std::shared_ptr<ui::Button>> m_itemButtons;
    std::vector<std::shared_ptr<ui::Label>> m_checks; // one a tile
    std::shared_ptr<ui::Label> m_doneCount;
    std::vector<size_t> m_chosen; // album indices, in the order they were selected
    std::map<size_t, PhotoModel> m_edited; // videos cut by the editor, by album index
};

}
