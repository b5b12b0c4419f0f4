#pragma once

#include "firna/base/FNBaseViewController.h"

#include <cstdint>
#include <memory>

namespace rating {
class StarRatingView;
}
namespace ui {
class Button;
class Label;
class TextView;
}

// "服务完成": completes a booked order with a star rating and an appraisal ("serveOrder/finish").
// Nothing is validated: the stars as they stand (five until touched) and the text as typed.
class FNServiceCompletionVC : public FNBaseViewController {
public:
    int64_t itemId = 0; // the order

protected:
    void viewDidLoad() override;

private:
    void completeButtonClickEvent();

    std::shared_ptr<rating::StarRatingView> starView;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::Button> confirmButton;
};
