#pragma once

#include "firna/app/FNBaseViewController.h"

// The coach's wallet. This first form is the screen the coach centre opens; the balance and
// withdrawals come with the wallet work.
class FNMyWalletVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
