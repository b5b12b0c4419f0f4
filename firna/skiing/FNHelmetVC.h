#pragma once

#include "firna/app/FNBaseViewController.h"
#include "platform/ui/Button.h"

#include <memory>

// The skiing home, root of the centre tab. Each time it is shown it reads "deviceConnectStatus":
// only the text "1" shows the helmet as connected. Its start button opens the live recording; its
// diary button the mileage diary (signed in; otherwise the sign-in prompt).
class FNHelmetVC : public FNBaseViewController {
public:
    bool helmetConnected() const { return m_helmetConnected; }

    std::shared_ptr<ui::Button> letsGoButton;
    // Pushes a new recording screen with the bottom bar hidden (no sign-in needed).
    void TouchToLetsGoVC(ui::Button&);
    std::shared_ptr<ui::Button> diaryButton;
    void TouchToMileageDiary(ui::Button&);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool m_helmetConnected = false;
};
