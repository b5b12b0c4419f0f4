#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/role/FNUserCertificateModel.h"
#include "platform/ui/Button.h"

#include <memory>
#include <optional>

// The role hub: the ski-assist centre and the user's own role. Every appearance asks the server
// for the user's role application; the role entry then leads to the application form (none),
// the result page (under review or rejected) or the centre of the approved role. Signed out, the
// sign-in prompt replaces every request and every step.
class FNTeachingAssistantVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum class Route { NoApplication,
        Pending,
        Approved };
    void TouchEnthusiastButton(ui::Button&);
    void TouchCoachButton(ui::Button&);
    void requestuserPersonafindOneApplication();

    std::optional<FNUserCertificateModel> record; // the last application received
    Route route = Route::NoApplication;
    std::shared_ptr<ui::Button> enthusiastButton;
    std::shared_ptr<ui::Button> coachButton;
};
