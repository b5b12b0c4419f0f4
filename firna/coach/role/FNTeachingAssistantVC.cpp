/*
 * Shows two entry buttons and sends the user on according to sign-in and role application. Each
 * appearance while signed in requests the application; the reply sets `record` and `route`
 * together, and TouchCoachButton later reads both to choose the next page. A tap does not wait for
 * the request, so it acts on the last usable reply, or on the initial NoApplication before there
 * is one.
 */
#include "firna/coach/role/FNTeachingAssistantVC.h"

#include "firna/base/ScreenLinks.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNCertificationResultVC.h"
#include "firna/coach/role/FNCoachCenterVC.h"
#include "firna/coach/role/FNIdentityAuthenticVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace {

// Reads the stored value at every call, so a sign-in or sign-out takes effect without any state
// here.
bool signedIn() { return core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")); }

// Builds one entry card and adds it to `parent`; the caller attaches the action. The detail
// label's identifier is the button's plus "Detail".
std::shared_ptr<ui::Button> entry(ui::View& parent, const char* identifier, const char* title, const char* detail, double top)
{
    const double inset = FNScaledLength(20);
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, top, parent.bounds().width() - 2 * inset, FNScaledLength(110)));
    button->setIdentifier(identifier);
    // The title in bold above the centre, what the entry is for under it in a lighter grey.
    const double height = button->bounds().height();
    button->setTitle(title);
    button->titleLabel().setFont(ui::Font::boldSystem(FNScaledFontSize(17)));
    button->setTitleColor(colorWithHexString("#1D253D"));
    // The bottom inset lifts the title and frees the lower half for the detail label. At a scale
    // of 1 the card is 110 high and the label runs from 57 to 79.
    button->contentEdgeInsets = ui::EdgeInsets { 0, 0, FNScaledLength(30), 0 };
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().cornerRadius = 15;
    auto detailLabel = ui::Label::create(ui::Rect(15, height / 2 + FNScaledLength(2), button->bounds().width() - 30, FNScaledLength(22)));
    detailLabel->setIdentifier(std::string(identifier) + "Detail");
    detailLabel->setText(detail);
    detailLabel->setFont(ui::Font::system(FNScaledFontSize(14)));
    detailLabel->setTextColor(colorWithHexString("#787C8B"));
    detailLabel->setTextAlignment(ui::TextAlignment::Center);
    // Keeps the label from taking touches, so a tap on it still reaches the button.
    detailLabel->setUserInteractionEnabled(false);
    button->addSubview(detailLabel);
    parent.addSubview(button);
    return button;
}

}

void FNTeachingAssistantVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("助教中心");
    FNApplyRoleLook(*this, "F0F2FA", "CEE6FC");
    const double top = FNScaledLength(120);
    enthusiastButton = entry(*view(), "enthusiastButton", "滑雪助手", "找教练、找达人、约课程", top);
    enthusiastButton->addTarget(this, &FNTeachingAssistantVC::TouchEnthusiastButton, ui::ControlEvent::TouchUpInside);
    coachButton = entry(*view(), "coachButton", "教练/达人入驻", "认证身份，发布课程与服务", enthusiastButton->frame().maxY() + FNScaledLength(20));
    coachButton->addTarget(this, &FNTeachingAssistantVC::TouchCoachButton, ui::ControlEvent::TouchUpInside);
}

void FNTeachingAssistantVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
    if (!signedIn())
        return showLoginAlertView();
    // Asked again on each appearance, so a return from the form or the result page picks up a
    // changed status.
    requestuserPersonafindOneApplication();
}

// Turns the reply into `record` and `route`, which the role button uses.
void FNTeachingAssistantVC::requestuserPersonafindOneApplication()
{
    apiClients().coach.requestuserPersonafindOneApplicationWithParam(core::Json::object(), core::whileAlive(this, [](FNTeachingAssistantVC& self, bool success, const core::Json& reply) {
        // A failed request leaves both values as they were, so an earlier known role survives a
        // network problem.
        if (!success || NetResponseEnvelope::statusOf(reply) != 200)
            return;
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        // A successful reply without an object means there is no application, so an earlier record
        // is dropped as well.
        if (!data.is_object()) {
            self.record.reset();
            self.route = Route::NoApplication;
            return;
        }
        self.record = FNUserCertificateModel::fromJson(data);
        switch (self.record->status) {
        case FNApplicationStatusReview:
        case FNApplicationStatusRejected:
            self.route = Route::Pending;
            break;
        case FNApplicationStatusApproved:
            self.route = Route::Approved;
            break;
        // An unlisted status leads to the application form, although the record itself is kept.
        default:
            self.route = Route::NoApplication;
            break;
        }
    }));
}

// Checks the sign-in again, since it may have changed after the screen appeared, and then opens
// the page for the current route.
void FNTeachingAssistantVC::TouchCoachButton(ui::Button&)
{
    if (!signedIn())
        return showLoginAlertView();
    auto* navigation = navigationController();
    if (!navigation)
        return;
    switch (route) {
    case Route::NoApplication: {
        // Passing no record makes the form a first application.
        auto form = std::make_shared<FNIdentityAuthenticVC>(std::nullopt);
        form->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(form, true);
        break;
    }
    case Route::Approved: {
        auto centre = std::make_shared<FNCoachCenterVC>();
        // Approved and Pending are set only after a record is stored; the fallback values here and
        // below cover an empty one all the same.
        centre->type = record ? record->roleType : 0;
        navigation->pushViewController(centre, true);
        break;
    }
    case Route::Pending: {
        auto result = std::make_shared<FNCertificationResultVC>(record.value_or(FNUserCertificateModel {}));
        result->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(result, true);
        break;
    }
    }
}

void FNTeachingAssistantVC::TouchEnthusiastButton(ui::Button&)
{
    if (!signedIn())
        return showLoginAlertView();
    // The target screen comes from a registered maker. If none is set, or there is no navigation
    // controller, the tap does nothing.
    auto& make = ScreenLinks::shared().aidCenter;
    if (auto* navigation = navigationController(); navigation && make)
        navigation->pushViewController(make(), true);
}
