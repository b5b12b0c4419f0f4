#pragma once

#include "platform/core/TimeZone.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace chatkit {

// Tells its listeners, on the main loop, that a message's sending has ended: its id and whether
// it went out. Listeners are held weakly; a gone listener hears nothing.
class SendResultListener {
public:
    virtual ~SendResultListener() = default;
    virtual void onMessageSendResult(const std::string& msgID, bool succeeded) = 0;
};

class SendResultNotifier {
public:
    static SendResultNotifier& shared();
    void addListener(std::weak_ptr<SendResultListener> listener);
    // Every conversation view reports here when a send ends (a failed send's id is a local one).
    void report(const std::string& msgID, bool succeeded);
    void reset();

private:
    std::vector<std::weak_ptr<SendResultListener>> m_listeners;
};

// A row of the conversation list: a one-to-one conversation (`userID`) or a group (`groupID`).
struct ConversationRow {
    std::string userID;
    std::string groupID;
    std::string title; // the other user's nickname (or id), or the group's name
    std::string faceURL; // the other user's picture (a group has its group picture)
    std::string lastMessage; // on one line: a text, "[语音]", "[图片]" ...
    double timestamp = 0;
    std::string timeText; // "08:05", "昨天", "1月3日"
    size_t unreadCount = 0;
    bool operator==(const ConversationRow&) const = default;
};

// The last message as a conversation row shows it, on one line.
std::string conversationPreview(const im::Message& message);
// An unread count as its badge shows it: "" for none, "99+" past 99.
std::string unreadBadgeText(size_t count);

// A row of the conversation list: the avatar, the title with the last message's time on its
// right, the last message on one line with the unread count's badge, and a separator under the
// texts.
class ConversationCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ConversationCell";
    static constexpr double kHeight = 72;
    ConversationCell();
    void configure(const ConversationRow& row);
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> avatarView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::Label> badgeLabel;
    std::shared_ptr<ui::View> separator;
};

class ConversationListListener {
public:
    virtual ~ConversationListListener() = default;
    virtual void conversationSelected(const ConversationRow& row) = 0;
};

// The signed-in user's conversations at the messaging service, newest first: one-to-one ones
// with a message, and the groups the user is in. No banner, no conversation groups. It loads
// when shown and follows new messages; a tap reports the row. Without conversations it shows its
// empty view.
class ConversationListController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ~ConversationListController() override;
    void setListener(std::weak_ptr<ConversationListListener> listener) { m_listener = std::move(listener); }
    const std::vector<ConversationRow>& rows() const { return m_rows; }
    std::shared_ptr<ui::TableView> tableView;
    // Every row read again and the whole table reloaded (when shown).
    void reload();
    // Rows read again after a message: only the rows that changed are reloaded in the table
    // (the whole table when conversations came or went).
    void refreshChangedRows();

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(m_rows.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return ConversationCell::kHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::shared_ptr<ui::View> emptyView;
    void setTimeZone(core::TimeZone zone) { m_zone = zone; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    class Inbox;
    std::vector<ConversationRow> currentRows() const;
    std::vector<ConversationRow> m_rows;
    std::weak_ptr<ConversationListListener> m_listener;
    std::shared_ptr<Inbox> m_inbox;
    core::TimeZone m_zone = core::TimeZone::local();
};

}
