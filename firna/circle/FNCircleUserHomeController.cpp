/*
 * Shows one user's profile and posts by giving the inherited grid a page loader and filling its
 * header. The user id must be set before the view loads, because the first page and the medals are
 * asked for with it at that moment. Posts and medals come from separate requests that may answer
 * in either order, so the medal reply reloads the collection view once its addresses are stored. A
 * follow that the server accepts refreshes the header.
 */
#include "firna/circle/FNCircleUserHomeController.h"

#include "firna/common/ScreenScaling.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

namespace {

// The posts come in the profile's `pageVo`; the pager reads them as the page's `list`, and its
// `pages` as the page count.
void fetchUserPage(const NetPager::PageRequest& request, NetResponseHandle done)
{
    // A failed or non-200 reply goes on unchanged, so the pager still gets the server's own
    // answer; only a good one is reshaped.
    apiClients().teams.requestusergetTouUserInfoWithParam(request.params(), [done = std::move(done)](bool success, const core::Json& reply) {
        if (!success || NetResponseEnvelope::statusOf(reply) != 200)
            return done(success, reply);
        core::Json paged = NetPager::liftPageVo(reply);
        // The profile's own `list` is read from the untouched reply and kept as `profileList`,
        // because in the reshaped reply that name is taken by the posts.
        paged["data"]["profileList"] = core::member(core::member(reply, "data"), "list");
        done(success, paged);
    });
}

}

FNCircleUserHomeController::~FNCircleUserHomeController() = default;

double FNCircleUserHomeController::headerHeightFor(const std::string& signature, double screenWidth)
{
    const double wrap = screenWidth - FNScaledLength(68, screenWidth);
    // Only this term depends on the signature. The 257 grows with the screen, while the font size
    // and the final 44 stay the same at any width.
    const double text = ui::TextMetrics::measure(signature, ui::Font::system(14), wrap).height;
    return text + FNScaledLength(257, screenWidth) + 44;
}

double FNCircleUserHomeController::headerHeightFor(const std::string& signature) const
{
    return headerHeightFor(signature, ui::Screen::bounds().width());
}

void FNCircleUserHomeController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    loadGrid(fetchUserPage, core::Json { { "userUid", m_userUid } }, true);
    refreshHeaderView();
    requestMedals();
}

void FNCircleUserHomeController::requestMedals()
{
    if (m_userUid.empty())
        return;
    apiClients().skiing.userMedalList(core::Json { { "userUid", m_userUid } },
        core::whileAlive(this, [](FNCircleUserHomeController& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            self.medalModel = FNMedalListModel::fromJson(NetResponseEnvelope::dataOf(reply));
            // Cleared first, so that a later reply replaces the addresses instead of adding to
            // them; they keep the order of the model's list.
            self.medalLists.clear();
            for (const auto& medal : self.medalModel.list)
                self.medalLists.push_back(medal.url);
            self.CollectionView->reloadData();
        }));
}

void FNCircleUserHomeController::followButtonClick()
{
    apiClients().teams.requestuserPublicitypublicityWithParam(core::Json { { "publicityUid", m_userUid } },
        core::whileAlive(this, [](FNCircleUserHomeController& self, bool success, const core::Json& reply) {
            if (success && NetResponseEnvelope::statusOf(reply) == 200)
                self.refreshHeaderView();
            // The server's word shows whatever the status.
            self.toastServerWord(success, reply);
        }));
}

void FNCircleUserHomeController::chatButtonClick()
{
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = m_userUid;
    chat->userName = model.name;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void FNCircleUserHomeController::configureHeader(FNPersonHemoHeadView& header)
{
    header.setType(2);
    header.setUserUid(m_userUid);
    header.setMedalLists(medalLists);
    header.setModel(model);
    // The header holds these handlers, so they are guarded against a tap that comes after the
    // controller has gone.
    header.followButtonClickEvent = core::whileAlive(this, [](FNCircleUserHomeController& self) {
        self.followButtonClick();
    });
    header.mySixinButtonClickEvent = core::whileAlive(this, [](FNCircleUserHomeController& self) {
        self.chatButtonClick();
    });
}
