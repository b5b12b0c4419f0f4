#include "platform/sdk/chatkit/ConversationList.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/im/IMManager.h"

#include <algorithm>

namespace chatkit {

SendResultNotifier& SendResultNotifier::shared()
{
    static SendResultNotifier notifier;
    return notifier;
}

void SendResultNotifier::addListener(std::weak_ptr<SendResultListener> listener)
{
    m_listeners.push_back(std::move(listener));
}

void SendResultNotifier::report(const std::string& msgID, bool succeeded)
{
    std::erase_if(m_listeners, [](const auto& l) { return l.expired(); });
    for (auto listener : std::vector(m_listeners))
        if (auto l = listener.lock())
            l->onMessageSendResult(msgID, succeeded);
}

void SendResultNotifier::reset()
{
    m_listeners.clear();
}

class ConversationListController::Inbox : public im::AdvancedMsgListener {
public:
    explicit Inbox(ConversationListController* owner)
        : m_owner(owner)
    {
    }
    void onRecvNewMessage(const im::Message&) override
    {
        if (m_owner)
            m_owner->reload();
    }
    void detach() { m_owner = nullptr; }

private:
    ConversationListController* m_owner;
};

ConversationListController::~ConversationListController()
{
    if (m_inbox)
        m_inbox->detach();
}

void ConversationListController::viewDidLoad()
{
    tableView = ui::TableView::create(view()->bounds());
    tableView->setIdentifier("conversationList");
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);
    m_inbox = std::make_shared<Inbox>(this);
    im::IMManager::shared().addAdvancedMsgListener(m_inbox);
}

void ConversationListController::viewWillAppear(bool)
{
    reload();
}

void ConversationListController::viewDidLayoutSubviews()
{
    if (tableView)
        tableView->setFrame(view()->bounds());
}

void ConversationListController::reload()
{
    auto& service = im::IMManager::shared();
    const std::string me = service.getLoginUser();
    m_rows.clear();
    if (!me.empty()) {
        for (const auto& partner : service.conversationPartners(me)) {
            ConversationRow row;
            row.userID = partner;
            auto profile = service.userProfile(partner);
            row.title = profile && !profile->nickName.empty() ? profile->nickName : partner;
            auto last = service.latestMessages(me, partner, {}, 1);
            if (!last.empty()) {
                row.lastMessage = rowContent(last[0]);
                row.timestamp = last[0].timestamp;
            }
            m_rows.push_back(std::move(row));
        }
        for (const auto& group : service.groups()) {
            if (std::find(group.members.begin(), group.members.end(), me) == group.members.end())
                continue;
            ConversationRow row;
            row.groupID = group.groupID;
            row.title = group.groupName;
            auto last = service.latestMessages({}, {}, group.groupID, 1);
            if (!last.empty()) {
                row.lastMessage = rowContent(last[0]);
                row.timestamp = last[0].timestamp;
            }
            m_rows.push_back(std::move(row));
        }
    }
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ConversationRow& a, const ConversationRow& b) { return a.timestamp > b.timestamp; });
    if (tableView)
        tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> ConversationListController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = table.dequeueReusableCell("ConversationRow");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "ConversationRow");
    const auto& row = m_rows.at(static_cast<size_t>(path.row));
    cell->textLabel().setText(row.title);
    cell->detailTextLabel().setText(row.lastMessage);
    return cell;
}

void ConversationListController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (auto listener = m_listener.lock())
        listener->conversationSelected(m_rows.at(static_cast<size_t>(path.row)));
}

}
