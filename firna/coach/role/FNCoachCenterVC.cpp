/*
 * Shows the home page of an approved role: a persona header above a list of rows that lead to
 * other screens. viewDidLoad builds the header and both row groups, shows the group that fits the
 * type, and asks the server for the persona. The reply is written into the shared model and
 * fillHeader copies it to the views; an "updateUserPersonaUI" notification runs the same request
 * again. The personal data screen receives the same model object, so what it saves there is also
 * seen here. The type has to be set before the view loads.
 */
#include "firna/coach/role/FNCoachCenterVC.h"

#include "firna/base/ScreenLinks.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/courses/FNMyServiceVC.h"
#include "firna/coach/role/FNCoachPersonalDataVC.h"
#include "firna/coach/role/FNDisplayVideoVC.h"
#include "firna/coach/role/FNMyCertificateVC.h"
#include "firna/coach/talent/FNTheContentPostVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

void FNCoachCenterVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double width = view()->bounds().width();
    const double top = DeviceUtils::StatusBarHeight() + 44 + 16;
    const double inset = FNScaledLength(20);

    userHeadImage = ui::ImageView::create(ui::Rect(inset, top, 84, 84));
    userHeadImage->setIdentifier("userHeadImage");
    userHeadImage->setImage(ui::Image::named("DefaultAvatar"));
    view()->addSubview(userHeadImage);
    // The badge overlaps the avatar's lower right corner: 60 + 24 ends level with its right edge,
    // and 64 + 24 reaches 4 below its bottom.
    badgeImage = ui::ImageView::create(ui::Rect(inset + 60, top + 64, 24, 24));
    badgeImage->setIdentifier("badgeImage");
    view()->addSubview(badgeImage);
    const double left = inset + 84 + 14;
    auto label = [&](const char* identifier, double y, double size, const char* colour) {
        // The height follows the font size, so size 18 gives 27. The width stops one inset before
        // the right edge of the view.
        auto l = ui::Label::create(ui::Rect(left, y, width - left - inset, size * 1.5));
        l->setIdentifier(identifier);
        l->setFont(ui::Font::system(size));
        l->setTextColor(colorWithHexString(colour));
        view()->addSubview(l);
        return l;
    };
    userName = label("userName", top + 6, 18, "#1D253D");
    sexImage = ui::ImageView::create(ui::Rect(left, top + 40, 16, 16));
    sexImage->setIdentifier("sexImage");
    view()->addSubview(sexImage);
    skillLabel = label("skillLabel", top + 36, 14, "#787C8B");
    // Replaces the frame from the helper to make room for the sex icon, which is 16 wide and is
    // followed by a gap of 8.
    skillLabel->setFrame(ui::Rect(left + 24, top + 36, 120, 21));
    // Shown until fillHeader gets a skill text from the model.
    skillLabel->setText("单板/双板");
    signatureLabel = label("signatureLabel", top + 62, 13, "#787C8B");

    // The two row groups; the buttons carry their tags (1000 certificates, 1001 videos, 1002
    // services, 1003 wallet) or the service-post action.
    auto group = [&](const char* identifier, const std::vector<std::pair<const char*, int>>& rows) {
        // Both groups are created at the same place and viewDidLoad then hides the one that
        // doesn't fit the type. The height follows the rows: four give 224, three give 168.
        auto box = ui::View::create(ui::Rect(inset, top + 110, width - 2 * inset, 56.0 * static_cast<double>(rows.size())));
        box->setIdentifier(identifier);
        box->setBackgroundColor(ui::Color::whiteColor());
        box->layer().cornerRadius = 15;
        for (size_t i = 0; i < rows.size(); ++i) {
            auto row = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 56.0 * static_cast<double>(i), box->bounds().width(), 56));
            row->setTitle(rows[i].first);
            row->setTitleColor(colorWithHexString("#1D253D"));
            row->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
            // The 40 on the right keeps a long title off the arrow, which takes 16 plus a margin
            // of 16 and so leaves a gap of 8.
            row->contentEdgeInsets = ui::EdgeInsets { 0, 16, 0, 40 };
            auto arrow = ui::ImageView::create(ui::Rect(row->bounds().width() - 16 - 16, (56 - 16) / 2, 16, 16));
            arrow->setIdentifier("rowArrow");
            arrow->setImage(ui::Image::named("Mine_arrow"));
            // The arrow lies on top of the button, so it must not take the touch meant for the
            // row.
            arrow->setUserInteractionEnabled(false);
            row->addSubview(arrow);
            // A positive number becomes the tag that TouchListRowButton switches on. The 0 of the
            // posts row selects its own handler instead, so a new row with a tag also needs a case
            // there.
            if (rows[i].second > 0) {
                row->setTag(rows[i].second);
                row->addTarget(this, &FNCoachCenterVC::TouchListRowButton, ui::ControlEvent::TouchUpInside);
            } else {
                row->addTarget(this, &FNCoachCenterVC::TouchTheContentPostButton, ui::ControlEvent::TouchUpInside);
            }
            box->addSubview(row);
        }
        view()->addSubview(box);
        return box;
    };
    coachRows = group("coachRows", { { "我的证书", 1000 }, { "展示视频", 1001 }, { "我的服务", 1002 }, { "我的钱包", 1003 } });
    talentRows = group("talentRows", { { "我的证书", 1000 }, { "展示视频", 1001 }, { "我的发布", 0 } });

    if (type == FNPersonaRoleTypeCoach) {
        setTitle("教练中心");
        badgeImage->setImage(ui::Image::named("renzheng-renzhengzhong"));
        coachRows->setHidden(false);
        talentRows->setHidden(true);
    } else if (type == FNPersonaRoleTypeTalent) {
        setTitle("助滑中心");
        badgeImage->setImage(ui::Image::named("renzhen-slices"));
        coachRows->setHidden(true);
        talentRows->setHidden(false);
    }
    userHeadImage->setUserInteractionEnabled(true);
    // Half of the 84 side, which together with the clipping makes the avatar round.
    userHeadImage->layer().cornerRadius = 42;
    userHeadImage->setClipsToBounds(true);
    userHeadImage->addGestureRecognizer(
        ui::TapGestureRecognizer::create(core::whileAlive(this, [](FNCoachCenterVC& self, ui::GestureRecognizer&) { self.TouchToPersonal(); })));
    FNApplyRoleLook(*this, "#EDEDF2", "#F5F6FA");

    requestUserPersonaInfo();
    // The personal data screen posts this after an accepted save, so the header is fetched again
    // while that screen may still be on top. The token is kept in a member because the observation
    // has to outlast this method.
    m_updated = core::NotificationCenter::defaultCenter().addObserver("updateUserPersonaUI",
        core::whileAlive(this, [](FNCoachCenterVC& self, const core::Notification&) { self.requestUserPersonaInfo(); }));
}

void FNCoachCenterVC::requestUserPersonaInfo()
{
    // The reply is assigned into the existing model object, not put in a new one, because the
    // personal data screen may hold the same pointer. After a reported problem the callback
    // returns first, so model and header keep their earlier values.
    apiClients().coach.userPersonaInfoGetUserPersonaInfo(core::Json::object(),
        core::whileAlive(this, [](FNCoachCenterVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            *self.model = FNCoachCenterInfoModel::fromJson(NetResponseEnvelope::dataOf(reply));
            self.fillHeader();
        }));
}

void FNCoachCenterVC::fillHeader()
{
    userHeadImage->setImageWithURL(model->avatar, ui::Image::named("DefaultAvatar"));
    userName->setText(model->name);
    // Only 2 selects "nv"; any other value, including one that was never set, shows "nan".
    sexImage->setImage(ui::Image::named(model->sex == 2 ? "nv" : "nan"));
    // Without a text for the skill value the label keeps what it showed before, at first the
    // default from viewDidLoad.
    if (auto skill = FNSkillText(model->skill))
        skillLabel->setText(*skill);
    signatureLabel->setText(model->signature);
}

void FNCoachCenterVC::TouchListRowButton(ui::Button& sender)
{
    std::shared_ptr<ui::ViewController> next;
    switch (sender.tag()) {
    case 1000: {
        auto certificates = std::make_shared<FNMyCertificateVC>();
        // The id is read at the moment of the tap, so it comes from the latest persona reply that
        // was stored.
        certificates->itemId = model->itemId;
        next = certificates;
        break;
    }
    case 1001:
        next = std::make_shared<FNDisplayVideoVC>();
        break;
    case 1002:
        next = std::make_shared<FNMyServiceVC>();
        break;
    case 1003:
        // The wallet screen comes from a link that may be unset. Then next stays null and the
        // check before the push turns the tap into a no-op.
        if (auto& make = ScreenLinks::shared().myWallet)
            next = make();
        break;
    default:
        return;
    }
    if (auto* navigation = navigationController(); navigation && next)
        navigation->pushViewController(next, true);
}

void FNCoachCenterVC::TouchTheContentPostButton(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNTheContentPostVC>(), true);
}

void FNCoachCenterVC::TouchToPersonal()
{
    // Hands over the shared pointer and not a copy, which lets an accepted edit there reach this
    // screen's model directly.
    auto personal = std::make_shared<FNCoachPersonalDataVC>(model);
    // Set before the push, because the personal data screen reads its type while its view loads.
    personal->type = type;
    if (auto* navigation = navigationController())
        navigation->pushViewController(personal, true);
}

void FNCoachCenterVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}
