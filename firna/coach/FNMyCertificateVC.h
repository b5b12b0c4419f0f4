#pragma once

#include "firna/app/FNBaseViewController.h"

#include <cstdint>

// The coach's or talent's certificates. This first form keeps the persona record's id it is
// opened with; the list comes with the certificates work.
class FNMyCertificateVC : public FNBaseViewController {
public:
    int64_t itemId = 0; // the persona record's id

protected:
    void viewDidLoad() override;
};
