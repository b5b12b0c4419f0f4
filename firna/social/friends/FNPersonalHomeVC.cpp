/*
 * Supplies the inherited grid with the signed-in user's profile and posts, and handles the actions
 * only the own page has: deleting posts, adding friends, opening chats and showing the two bottom
 * sheets. viewDidLoad hands fetchProfilePage to loadGrid, which makes the pager; later
 * appearances, profile change notifications and successful deletions all go through
 * refreshHeaderView. The two panels are kept for reuse, while their presenters are held weakly at
 * most. Callbacks that may come late are bound to the life of the screen.
 */
#include "firna/social/friends/FNPersonalHomeVC.h"

#include "firna/common/ViewCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNChangeNameView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/friends/FNFocusListView.h"
#include "firna/social/friends/FNPersonFriendListView.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The page request: the server answers for the user of the sign-in token; the posts come in the
// profile's `pageVo`, handed to the pager as the page's `list`.
void fetchProfilePage(const NetPager::PageRequest& request, NetResponseHandle done)
{
    apiClients().teams.userGetUserInfo(request.params(),
        [done = std::move(done)](bool success, const core::Json& reply) {
            core::logLine(std::string("user/getUserInfo: ") + (success ? core::dumpJson(reply) : "failed"));
            // A failed call or a status other than 200 goes on unchanged, so the receiver still
            // sees the server's own reply; only a good reply has its posts lifted into place.
            if (!success || NetResponseEnvelope::statusOf(reply) != 200)
                return done(success, reply);
            done(success, NetPager::liftPageVo(reply));
        });
}

}

FNPersonalHomeVC::~FNPersonalHomeVC() = default;

void FNPersonalHomeVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // Has to come before the first refreshHeaderView, which uses the pager made here without a
    // null check. viewWillAppear calls it on every appearance.
    loadGrid(fetchProfilePage, core::Json(), false);
    m_changed = core::NotificationCenter::defaultCenter().addObserver("personInfoChangedSuccess",
        core::whileAlive(this, [](FNPersonalHomeVC& self, const core::Notification&) { self.refreshHeaderView(); }));
}

void FNPersonalHomeVC::viewWillAppear(bool animated)
{
    FNUserHomeGrid::viewWillAppear(animated);
    refreshHeaderView();
}

bool FNPersonalHomeVC::refused(bool success, const core::Json& reply) { return toastRequestProblem(success, reply); }

double FNPersonalHomeVC::headerHeightFor(const std::string& signature) const
{
    return FNPersonHemoHeadView::heightForSignature(signature, ui::Screen::bounds().width());
}

void FNPersonalHomeVC::configureHeader(FNPersonHemoHeadView& header)
{
    // The type goes in before the profile, the order the header asks for. The blocks are set again
    // each time because a dequeued header may be a new or a reused one.
    header.setType(1);
    header.setModel(model);
    header.guanzhuButtonClick = core::whileAlive(this, &FNPersonalHomeVC::focusButtonClick);
    header.myFriendsButtonClickEvent = core::whileAlive(this, &FNPersonalHomeVC::personalFriendsButtonClick);
}

void FNPersonalHomeVC::configureCell(FNPersonHomeCollectionCell& cell)
{
    // The grid calls this after the tile's setModel, so the visible delete button is the last
    // word.
    cell.deleteButton->setHidden(false);
    cell.deleteButtonClick = core::whileAlive(this, &FNPersonalHomeVC::deleteItemWithId);
}

// MARK: - Posts

void FNPersonalHomeVC::deleteItemWithId(const FNCircleListDataModel& post)
{
    // A post without an id cannot be named to the server.
    if (post.itemId.empty())
        return showLoadingMeg(*view(), "无法删除该帖子", 1);
    // Copied because `post` is a reference and the answer to the dialog comes later, when a reload
    // may already have replaced the rows.
    const std::string itemId = post.itemId;
    FNDropOutLineView::initTitle("删除帖子", "确定要删除帖子吗？", "确定", core::whileAlive(this, [itemId](FNPersonalHomeVC& self, const std::string&) {
        // The reply needs a guard of its own: `self` is only certain to exist during this call,
        // and the screen may close while the request runs. The grid reloads only after a success,
        // so a refused deletion leaves the tiles as they are.
        apiClients().circle.deleted(core::Json { { "id", itemId } },
            core::whileAlive(&self, [](FNPersonalHomeVC& screen, bool success, const core::Json& reply) {
                if (!screen.refused(success, reply))
                    screen.refreshHeaderView();
            }));
    }))->show();
}

// MARK: - Sheets

std::weak_ptr<popup::PopupPresenter> FNPersonalHomeVC::presentSheet(const std::shared_ptr<ui::View>& panel)
{
    auto presenter = popup::PopupPresenter::create(panel);
    presenter->allowPan = true;
    presenter->layoutType = popup::Layout::Bottom;
    presenter->dismissOnMaskTouched = true;
    presenter->show(view().get(), popup::PopupPresenter::SpringDuration);
    // The caller gets a weak pointer, so holding it does not keep a dismissed sheet alive.
    return presenter;
}

void FNPersonalHomeVC::closeFriendsSheet()
{
    // Does nothing if no friends sheet was opened yet or its presenter is already gone, for
    // instance after a tap on the mask.
    if (auto sheet = m_friendsSheet.lock())
        sheet->dismiss(true);
}

namespace {

// A panel of a bottom sheet: the screen's width, 200 points short of its height, white, the two
// top corners rounded.
template <typename Panel>
std::shared_ptr<Panel> makePanel()
{
    const ui::Rect screen = ui::Screen::bounds();
    // On a screen 375 by 812 the panel is 375 by 612.
    auto panel = Panel::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 200));
    panel->setBackgroundColor(ui::Color::whiteColor());
    UILayoutCornerRadiusType(*panel, 0, 20);
    return panel;
}

}

void FNPersonalHomeVC::personalFriendsButtonClick()
{
    // Built on the first tap and reused after that; the blocks below are simply assigned anew.
    if (!friendView)
        friendView = makePanel<FNPersonFriendListView>();
    // The panel belongs to this screen and stores the block, so a strong pointer in it would form
    // a cycle and keep both alive. The weak one also lets the name dialog be opened later without
    // touching a screen that has gone.
    std::weak_ptr<FNPersonalHomeVC> weak = core::weakOf(this);
    friendView->addFriends = [weak] {
        FNChangeNameView::initTitle("输入好友手机号", core::whileAlive(weak, &FNPersonalHomeVC::addNewFriendClickWithPhoneNumber))->show();
    };
    friendView->sixinClickEvent = core::whileAlive(this, &FNPersonalHomeVC::siXinButtonClickWithUserId);
    // Remembered so that adding a friend or opening a chat can close the sheet first. The follows
    // sheet below is not kept, as nothing here closes it from code.
    m_friendsSheet = presentSheet(friendView);
}

void FNPersonalHomeVC::focusButtonClick()
{
    if (!focusView)
        focusView = makePanel<FNFocusListView>();
    presentSheet(focusView);
}

void FNPersonalHomeVC::addNewFriendClickWithPhoneNumber(const std::string& phone)
{
    // The sheet closes before the request goes out, so it is dismissed whether the server accepts
    // the number or not.
    closeFriendsSheet();
    apiClients().teams.userFriendInsert(core::Json { { "phone", phone } },
        core::whileAlive(this, [](FNPersonalHomeVC& self, bool success, const core::Json& reply) {
            if (self.refused(success, reply))
                return;
            const ui::Rect screen = ui::Screen::bounds();
            // A success shows the server's own message in a centred box; on a screen 375 by 812
            // its origin is (97.5, 361).
            showCustomToastMessage(*self.view(), NetResponseEnvelope::msgOf(reply),
                ui::Rect((screen.width() - 180) / 2, (screen.height() - 90) / 2, 180, 90));
        }));
}

void FNPersonalHomeVC::siXinButtonClickWithUserId(const FNFriendInfoModel& friendInfo)
{
    closeFriendsSheet();
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = friendInfo.friendUid;
    chat->userName = friendInfo.friendName;
    chat->hidesBottomBarWhenPushed = true;
    // Without a navigation controller the chat is discarded and only the sheet closes.
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}
