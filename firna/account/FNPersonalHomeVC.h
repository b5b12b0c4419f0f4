#pragma once

#include "firna/account/FNPersonHemoHeadView.h"
#include "firna/app/FNBaseViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>

// The signed-in user's own home page, opened from the mine tab. It loads its own data
// ("user/getUserInfo", page 1, 20 a page) when its view loads, and again from page 1 on every
// "personInfoChangedSuccess" from then on.
//
// For now the screen shows the user's name only; the page itself comes with the friends area.
class FNPersonalHomeVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Label> nameLabel;
    // The entries to the favourites, viewing history and likes.
    std::shared_ptr<FNPersonHemoHeadView> headView;
    int64_t page = 1;

    void loadData();

protected:
    void viewDidLoad() override;

private:
    core::ObserverToken m_changed;
};
