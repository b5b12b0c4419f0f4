#pragma once

#include "firna/base/FNBaseViewController.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class TextView;
}

// The name both order-ending screens post once the server accepted: the booked list reloads.
inline constexpr const char* kFNCancelServiceCancelledSuccess = "FNCancelServiceCancelledSuccess";

// Ends an order after the server accepted: pops `screen`, then posts the notification.
void FNFinishOrderScreen(ui::ViewController& screen);

// "取消服务": cancels a booked order with a reason ("serveOrder/cancel", up to 200 characters,
// may be empty). Accepted, the screen pops and the booked list reloads; otherwise the server's
// word shows for a second and the typed text stays.
class FNCancelServiceVC : public FNBaseViewController {
public:
    int64_t itemId = 0; // the order

protected:
    void viewDidLoad() override;

private:
    void cancelButtonClickEvent();

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Button> confirmButton;
};
