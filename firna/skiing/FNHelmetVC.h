#pragma once

#include "firna/app/FNBaseViewController.h"

// The skiing home, root of the centre tab. Each time it is shown it reads "deviceConnectStatus":
// only the text "1" shows the helmet as connected.
class FNHelmetVC : public FNBaseViewController {
public:
    bool helmetConnected() const { return m_helmetConnected; }

protected:
    void viewWillAppear(bool animated) override;

private:
    bool m_helmetConnected = false;
};
