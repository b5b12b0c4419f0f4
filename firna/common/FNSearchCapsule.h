#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The search bar of the list screens: a grey rounded box (15 from the left, 62 from the right,
// 36 high) with the magnifier and the field ("请输入要搜索的内容", search return key), and the
// "搜索" button beside it up to 8 points before the edge.
struct FNSearchCapsule {
    std::shared_ptr<ui::View> box;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::Button> button;

    static FNSearchCapsule make(ui::View& parent, double top, const std::string& fieldIdentifier, ui::TextFieldDelegate* delegate);
};
