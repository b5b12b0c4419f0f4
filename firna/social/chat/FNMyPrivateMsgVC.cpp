/*
 * Shows the private message list as a child screen and routes taps from it. The list reports a
 * selected row to this screen, which picks the team chat or the one-to-one chat by whether the row
 * has a group id, fills in the target's fields and pushes it. The fields must be set before the
 * push, because the chat screens read them when their view loads.
 */
#include "firna/social/chat/FNMyPrivateMsgVC.h"

#include "firna/base/ScreenLinks.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

void FNMyPrivateMsgVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的私信");

    rightButton = ui::Button::create(ui::ButtonType::Custom);
    rightButton->setIdentifier("rightButton");
    rightButton->setImage(ui::Image::named("chakan"));
    rightButton->setTitle(" 查看拉黑的用户");
    rightButton->setTitleColor(colorWithHexString("#787C8B"));
    rightButton->titleLabel().setFont(ui::Font::system(FNScaledFontSize(12)));
    rightButton->sizeToFit();
    rightButton->addTarget(this, &FNMyPrivateMsgVC::TouchRightButton, ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(rightButton));

    conversationList = std::make_shared<chatkit::ConversationListController>();
    // The listener is passed as a shared pointer, so this screen must already be owned by one when
    // its view loads.
    conversationList->setListener(std::static_pointer_cast<FNMyPrivateMsgVC>(shared_from_this()));
    addChildViewController(conversationList);
    conversationList->view()->setFrame(view()->bounds());
    view()->addSubview(conversationList->view());
    conversationList->didMoveToParentViewController(this);
}

void FNMyPrivateMsgVC::TouchRightButton()
{
    // The block list belongs to the friends' room, above.
    auto& make = ScreenLinks::shared().blockList;
    // The factory is a replaceable link and may be unset or return null; in either case, or
    // without a navigation controller, the tap does nothing.
    auto* navigation = navigationController();
    if (auto list = make ? make() : nullptr; list && navigation)
        navigation->pushViewController(list, true);
}

void FNMyPrivateMsgVC::conversationSelected(const chatkit::ConversationRow& row)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    if (!row.groupID.empty()) {
        // A team's chat group: its team chat, titled by the team code.
        auto team = std::make_shared<FNGroupChatController>();
        team->userUid = row.groupID;
        const std::string suffix = "的队伍";
        // The team chat appends the suffix to its title itself, so it is cut off here to avoid
        // showing it twice: "A1的队伍" becomes "A1". Lengths are in bytes, which is fine because the
        // whole suffix is compared and removed. A title without the suffix, or made of nothing
        // else, is passed on whole.
        team->userName = row.title.size() > suffix.size() && row.title.compare(row.title.size() - suffix.size(), suffix.size(), suffix) == 0
            ? row.title.substr(0, row.title.size() - suffix.size())
            : row.title;
        team->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(team, true);
        return;
    }
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = row.userID;
    chat->userName = row.title;
    chat->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(chat, true);
}
