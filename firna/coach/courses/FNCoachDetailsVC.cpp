/*
 * Builds a coach's page in code and fills it from one request. viewDidLoad lays out the header
 * block, the title bar and the pager, has the pager make the first tab through tabForIndex, and
 * then calls getCoachDetailInfo. A good reply goes to setHmodel, which fills the header, keeps the
 * model and posts the coach's id. Tabs therefore learn the id in two ways: those already made from
 * the notice, later ones from the kept model.
 */
#include "firna/coach/courses/FNCoachDetailsVC.h"

#include "firna/coach/FNCoachCenterInfoModel.h"
#include "firna/coach/courses/FNCoachDetailsCertificateVC.h"
#include "firna/coach/courses/FNCoachDetailsCourseVC.h"
#include "firna/coach/courses/FNCoachDetailsEvaluateVC.h"
#include "firna/coach/courses/FNCoachDetailsVideoVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSexIcon.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Screen.h"

namespace {

double W() { return ui::Screen::main().width; }
int64_t integerOfText(const std::string& text) { return core::integerOf(core::Json(text), 0); }

}

void FNCoachDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("教练详情");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F9FBFC"));
    const auto& screen = ui::Screen::main();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    headerBlock = ui::View::create({ 0, top, W(), 190 });
    headerBlock->setIdentifier("headerBlock");
    view()->addSubview(headerBlock);
    userHead = ui::ImageView::create({ 20, 16, 84, 84 });
    userHead->setIdentifier("userHead");
    headerBlock->addSubview(userHead);
    auto label = [&](const char* identifier, double y, double size, const char* colour) {
        auto l = ui::Label::create({ 118, y, W() - 138, size + 6 });
        l->setIdentifier(identifier);
        l->setFont(ui::Font::system(size));
        l->setTextColor(colorWithHexString(colour));
        headerBlock->addSubview(l);
        return l;
    };
    userName = label("userName", 20, 20, "#1D253D");
    userSex = ui::ImageView::create({ 118, 52, 16, 16 });
    userSex->setIdentifier("userSex");
    headerBlock->addSubview(userSex);
    userTitle = ui::ImageView::create({ 140, 50, 60, 20 });
    headerBlock->addSubview(userTitle);
    userSkill = label("userSkill", 76, 14, "#787C8B");
    userPhone = label("userPhone", 100, 14, "#787C8B");
    userIntro = label("userIntro", 130, 14, "#1D253D");
    // The helper places labels beside the avatar, from x 118; the intro runs under it across the
    // page, so its frame is replaced and it may take two lines.
    userIntro->setFrame({ 20, 130, W() - 40, 50 });
    userIntro->setNumberOfLines(2);

    categoryView = category::TitleBar::create({ 0, headerBlock->frame().maxY(), W(), 50 }, { "课程服务", "个人证书", "展示视频", "用户评价" });
    categoryView->setIdentifier("categoryView");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleColor = colorWithHexString("#787C8B");
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleFontSize = W() == 320 ? 13 : W() == 375 ? 15
                                                               : 17;
    categoryView->cellWidthZoomEnabled = true;
    categoryView->indicatorColor = colorWithHexString("#1D253D");
    categoryView->reload();
    view()->addSubview(categoryView);
    // The pager takes what is left of the screen: with a status bar of 44 the header ends at 88 +
    // 190 = 278 and the title bar at 328, which leaves 484 of an 812-point screen.
    const double listTop = categoryView->frame().maxY();
    // No tab once the screen is gone.
    listContainerView = category::ListContainer::create({ 0, listTop, W(), screen.height - listTop }, 4, core::whileAlive(this, &FNCoachDetailsVC::tabForIndex));
    listContainerView->setIdentifier("listContainerView");
    view()->addSubview(listContainerView);
    categoryView->setListContainer(listContainerView.get());
    // This makes the first tab before the request below is sent, so that tab exists when the id is
    // posted.
    listContainerView->showPage(0);
    getCoachDetailInfo();
}

std::shared_ptr<FNCoachDetailsTab> FNCoachDetailsVC::tabForIndex(long index)
{
    std::shared_ptr<FNCoachDetailsTab> tab;
    switch (index) {
    case 0:
        tab = std::make_shared<FNCoachDetailsCourseVC>();
        break;
    case 1:
        tab = std::make_shared<FNCoachDetailsCertificateVC>();
        break;
    case 2:
        tab = std::make_shared<FNCoachDetailsVideoVC>();
        break;
    default:
        tab = std::make_shared<FNCoachDetailsEvaluateVC>();
        break;
    }
    // The id has to be set before view() loads the tab. The first tab is passed over here, as
    // viewDidLoad makes it before a header can have come.
    if (index != 0 && hasHeader)
        tab->userUid = hmodel.userUid;
    tab->view(); // the tab loads as it is made
    return tab;
}

void FNCoachDetailsVC::getCoachDetailInfo()
{
    apiClients().coach.userPersonaInfoFindOne(core::Json { { "userUid", userUid } },
        core::whileAlive(this, [](FNCoachDetailsVC& self, bool success, const core::Json& reply) {
            // On a problem the header keeps what it showed, no id is posted and hasHeader stays as
            // it was.
            if (self.toastRequestProblem(success, reply))
                return;
            self.setHmodel(FNCoachHeaderDetailModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

void FNCoachDetailsVC::setHmodel(const FNCoachHeaderDetailModel& header)
{
    hmodel = header;
    hasHeader = true;
    userHead->setImageWithURL(header.avatar, ui::Image::named("DefaultAvatar"));
    // Half the 84-point side, which together with the clipping makes the avatar a circle.
    userHead->layer().cornerRadius = 42;
    userHead->setClipsToBounds(true);
    userName->setText(header.name);
    userSex->setImage(FNSexIcon(header.sex));
    // Cleared first, so that a skill without a text leaves the line blank instead of keeping the
    // value of an earlier reply.
    userSkill->setText("");
    if (auto skill = FNSkillText(integerOfText(header.skill)))
        userSkill->setText("技能: " + *skill);
    userPhone->setText(header.phone.empty() ? std::string("联系电话:") : "联系电话：" + header.phone);
    userIntro->setText(header.signature);
    // Posted last, when hmodel and hasHeader are already set, so a tab made while the notice is
    // being handled gets the id too.
    core::NotificationCenter::defaultCenter().post(FNCoachDetailsTab::kUserUidNotice, header.userUid);
}
