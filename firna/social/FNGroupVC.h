#pragma once

#include "firna/app/FNBaseViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"

#include <memory>

// The team lobby, root of tab 1. At every appearance it looks for a team invitation stored
// under "Notification" + the stored phone; while one waits, the invitation strip shows. Opening
// it removes the stored invitation and the red dot of tab 1.
class FNGroupVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Button> inviteTeamButton; // the invitation strip
    // The waiting invitation's fields (the push's `json` object); empty when none waits.
    const core::Json& inviteDict() const;

    void TouchInviteTeamButton();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<core::Json> m_inviteDict;
};
