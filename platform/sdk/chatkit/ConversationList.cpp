/*
 * Builds the conversation list from the messaging service, shows it in a table and keeps it
 * current; a small notifier for send results stands beside it. currentRows() reads the service
 * into plain rows, m_rows keeps the last result, and the table's callbacks draw cells from m_rows
 * alone. Appearing on screen reloads everything, while a message arriving through Inbox goes
 * through refreshChangedRows(), which compares old and new rows. m_rows must therefore be replaced
 * before the table is told to reload.
 */
#include "platform/sdk/chatkit/ConversationList.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/chatkit/ChatTime.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace chatkit {

SendResultNotifier& SendResultNotifier::shared()
{
    static SendResultNotifier notifier;
    return notifier;
}

void SendResultNotifier::addListener(std::weak_ptr<SendResultListener> listener)
{
    // Nothing checks for duplicates: a listener added twice is told twice.
    m_listeners.push_back(std::move(listener));
}

void SendResultNotifier::report(const std::string& msgID, bool succeeded)
{
    // Listeners have no call to remove themselves; their expired entries are dropped here, at the
    // next report.
    std::erase_if(m_listeners, [](const auto& l) { return l.expired(); });
    // Iterates over a copy, because a listener may call addListener() or reset() from its callback
    // and would otherwise invalidate the loop. Those changes count from the next report on. The
    // locked pointer keeps the listener alive during its call.
    for (auto listener : std::vector(m_listeners))
        if (auto l = listener.lock())
            l->onMessageSendResult(msgID, succeeded);
}

void SendResultNotifier::reset()
{
    m_listeners.clear();
}

// Stands between the service and the controller, so that the service is given this small shared
// object and not the controller itself. The owner pointer is raw and doesn't keep the controller
// alive; detach() must clear it before the controller goes, after which messages are ignored.
class ConversationListController::Inbox : public im::AdvancedMsgListener {
public:
    explicit Inbox(ConversationListController* owner)
        : m_owner(owner)
    {
    }
    void onRecvNewMessage(const im::Message&) override
    {
        if (m_owner)
            m_owner->refreshChangedRows();
    }
    void detach() { m_owner = nullptr; }

private:
    ConversationListController* m_owner;
};

std::string conversationPreview(const im::Message& message)
{
    if (message.elemType == im::ElemType::Sound)
        return "[语音]";
    // A group tip takes the message's own text; the other kinds share rowContent() with the
    // conversation view. Replacing bytes in place is fine for UTF-8, since these control
    // characters never occur inside a multi-byte character. A "\r\n" becomes two spaces.
    std::string text = message.elemType == im::ElemType::GroupTips ? message.text : rowContent(message);
    // One line: line breaks read as spaces.
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return text;
}

std::string unreadBadgeText(size_t count)
{
    if (count == 0)
        return {};
    // 99 still shows as "99"; 100 is the first count to show "99+".
    return count > 99 ? "99+" : std::to_string(count);
}

// --- ConversationCell

namespace {
    const ui::Color kRowInk = ui::Color::rgb255(0x1D, 0x25, 0x3D);
    const ui::Color kRowGrey = ui::Color::rgb255(0x8E, 0x92, 0x9E);
    // The texts start at 16 + 48 + 12 = 76, which is also where the separator begins.
    constexpr double kRowAvatar = 48, kRowEdge = 16, kRowTextX = kRowEdge + kRowAvatar + 12;
}

ConversationCell::ConversationCell()
    : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    avatarView = ui::ImageView::create();
    avatarView->setIdentifier("avatarView");
    avatarView->layer().cornerRadius = 6;
    avatarView->setClipsToBounds(true);
    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setFont(ui::Font::system(16));
    titleLabel->setTextColor(kRowInk);
    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("timeLabel");
    timeLabel->setFont(ui::Font::system(12));
    timeLabel->setTextColor(kRowGrey);
    timeLabel->setTextAlignment(ui::TextAlignment::Right);
    messageLabel = ui::Label::create();
    messageLabel->setIdentifier("messageLabel");
    messageLabel->setFont(ui::Font::system(14));
    messageLabel->setTextColor(kRowGrey);
    badgeLabel = ui::Label::create();
    badgeLabel->setIdentifier("badgeLabel");
    badgeLabel->setFont(ui::Font::system(12));
    badgeLabel->setTextColor(ui::Color::whiteColor());
    badgeLabel->setTextAlignment(ui::TextAlignment::Center);
    badgeLabel->setBackgroundColor(ui::Color::rgb255(0xF5, 0x31, 0x31));
    badgeLabel->layer().cornerRadius = 9;
    badgeLabel->setClipsToBounds(true);
    separator = ui::View::create();
    separator->setIdentifier("separator");
    separator->setBackgroundColor(ui::Color::rgb255(0xE5, 0xE6, 0xEA));
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { avatarView, titleLabel, timeLabel, messageLabel, badgeLabel, separator })
        contentView().addSubview(view);
}

// Cells are reused, so each label and the badge's visibility are set again for every row; a value
// skipped here would remain from the row shown before. A picture already shown for the same URL is
// not requested again.
void ConversationCell::configure(const ConversationRow& row)
{
    titleLabel->setText(row.title);
    timeLabel->setText(row.timeText);
    messageLabel->setText(row.lastMessage);
    badgeLabel->setText(unreadBadgeText(row.unreadCount));
    badgeLabel->setHidden(row.unreadCount == 0);
    // A group shows the group picture; a person their picture, the default avatar until it comes.
    if (!row.groupID.empty())
        avatarView->setImage(ui::Image::named("chat_group_avatar"));
    else if (row.faceURL.empty())
        avatarView->setImage(ui::Image::named("DefaultAvatar"));
    else if (row.faceURL != avatarView->imageURL() || !avatarView->image())
        avatarView->setImageWithURL(row.faceURL, ui::Image::named("DefaultAvatar"));
    setNeedsLayout();
}

// Works from right to left: the time and the badge are measured first, and the title and the
// message get the room that remains. The max() calls keep widths from going negative in a very
// narrow cell.
void ConversationCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    avatarView->setFrame(ui::Rect(kRowEdge, (height - kRowAvatar) / 2, kRowAvatar, kRowAvatar));
    const double timeWidth = std::ceil(ui::TextMetrics::width(timeLabel->text(), timeLabel->font())) + 2;
    timeLabel->setFrame(ui::Rect(width - kRowEdge - timeWidth, 15, timeWidth, 16));
    // With a width of 375 and a time 32 wide, the title gets 375 - 76 - 16 - 32 - 8 = 243, ending
    // 8 before the time.
    titleLabel->setFrame(ui::Rect(kRowTextX, 12, std::max(0.0, width - kRowTextX - kRowEdge - timeWidth - 8), 22));
    double badgeWidth = 0;
    if (!badgeLabel->isHidden()) {
        // The minimum of 18 equals the badge's height, so with the corner radius of 9 a single
        // digit sits in a circle; longer counts stretch it into a pill.
        badgeWidth = std::max(18.0, std::ceil(ui::TextMetrics::width(badgeLabel->text(), badgeLabel->font())) + 10);
        badgeLabel->setFrame(ui::Rect(width - kRowEdge - badgeWidth, 40, badgeWidth, 18));
    }
    // A visible badge of 18 takes 26 with its gap, so at a width of 375 the message gets 257;
    // without a badge it gets 283.
    messageLabel->setFrame(ui::Rect(kRowTextX, 38, std::max(0.0, width - kRowTextX - kRowEdge - (badgeWidth > 0 ? badgeWidth + 8 : 0)), 20));
    separator->setFrame(ui::Rect(kRowTextX, height - 0.5, std::max(0.0, width - kRowTextX), 0.5));
}

// --- ConversationListController

ConversationListController::~ConversationListController()
{
    // The service may hold the inbox longer than the controller lives, so the link back is cut
    // here. There is no inbox if the view was never loaded.
    if (m_inbox)
        m_inbox->detach();
}

void ConversationListController::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView = ui::TableView::create(view()->bounds());
    tableView->setIdentifier("conversationList");
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableView->registerCellClass<ConversationCell>(ConversationCell::kReuseIdentifier);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    view()->addSubview(tableView);

    emptyView = ui::View::create();
    emptyView->setIdentifier("emptyView");
    auto picture = ui::ImageView::create(ui::Image::named("chat_empty"));
    picture->setIdentifier("emptyImage");
    emptyView->addSubview(picture);
    auto label = ui::Label::create();
    label->setIdentifier("emptyLabel");
    label->setText("暂无会话");
    label->setFont(ui::Font::system(14));
    label->setTextColor(kRowGrey);
    label->setTextAlignment(ui::TextAlignment::Center);
    emptyView->addSubview(label);
    emptyView->setHidden(true);
    view()->addSubview(emptyView);

    m_inbox = std::make_shared<Inbox>(this);
    im::IMManager::shared().addAdvancedMsgListener(m_inbox);
}

void ConversationListController::viewWillAppear(bool)
{
    reload();
}

void ConversationListController::viewDidLayoutSubviews()
{
    // The table and the empty view are created in viewDidLoad(); before that there is nothing to
    // lay out.
    if (!tableView)
        return;
    const ui::Rect bounds = view()->bounds();
    tableView->setFrame(bounds);
    emptyView->setFrame(ui::Rect(0, std::round(bounds.height() * 0.3), bounds.width(), 120));
    auto& subviews = emptyView->subviews();
    // Relies on the order in which viewDidLoad() adds them: the picture first, then the label.
    // Adding a third subview would skip this layout altogether.
    if (subviews.size() == 2) {
        subviews[0]->setFrame(ui::Rect(std::round(bounds.width() / 2 - 36), 0, 72, 72));
        subviews[1]->setFrame(ui::Rect(0, 84, bounds.width(), 20));
    }
}

void ConversationListController::reload()
{
    // The rows come first, because both the empty view's visibility and the table's callbacks
    // depend on them.
    m_rows = currentRows();
    if (emptyView)
        emptyView->setHidden(!m_rows.empty());
    if (tableView)
        tableView->reloadData();
}

void ConversationListController::refreshChangedRows()
{
    std::vector<ConversationRow> rows = currentRows();
    // Single rows can be reloaded only while the table's row count stays the same. The full reload
    // also updates the empty view, which needs no change when the count is equal.
    if (!tableView || rows.size() != m_rows.size())
        return reload();
    std::vector<ui::IndexPath> changed;
    // Rows are compared by position, not by conversation. If a message moves C to the top of A, B,
    // C, the new order C, A, B differs in all three places and all three rows are reloaded. A time
    // text that has changed since the last read counts as a difference too.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(rows[i] == m_rows[i]))
            changed.push_back(ui::IndexPath(0, static_cast<long>(i)));
    // Stored before the reload, since cellForRowAtIndexPath() reads m_rows.
    m_rows = std::move(rows);
    if (!changed.empty())
        tableView->reloadRowsAtIndexPaths(changed);
}

std::vector<ConversationRow> ConversationListController::currentRows() const
{
    auto& service = im::IMManager::shared();
    const std::string me = service.getLoginUser();
    // Read once, so all rows are dated against the same moment even if midnight passes during the
    // loop.
    const double now = core::Clock::shared().now();
    std::vector<ConversationRow> rows;
    auto fillLast = [&](ConversationRow& row, const std::vector<im::Message>& last) {
        // A conversation without messages, such as a new group, keeps timestamp 0 and empty texts,
        // and so sorts below the dated ones.
        if (last.empty())
            return;
        row.lastMessage = conversationPreview(last[0]);
        row.timestamp = last[0].timestamp;
        row.timeText = conversationTimeText(last[0].timestamp, now, m_zone);
    };
    // With nobody signed in the result is empty, and the empty view shows.
    if (!me.empty()) {
        for (const auto& partner : service.conversationPartners(me)) {
            ConversationRow row;
            row.userID = partner;
            auto profile = service.userProfile(partner);
            // A missing profile or an empty nickname falls back to the partner's id, so the title
            // isn't blank for want of a profile.
            row.title = profile && !profile->nickName.empty() ? profile->nickName : partner;
            row.faceURL = profile ? profile->faceURL : std::string();
            fillLast(row, service.latestMessages(me, partner, {}, 1));
            row.unreadCount = service.unreadCount(partner, {});
            rows.push_back(std::move(row));
        }
        for (const auto& group : service.groups()) {
            // The service's groups may include ones the user isn't a member of; those are left
            // out.
            if (std::find(group.members.begin(), group.members.end(), me) == group.members.end())
                continue;
            ConversationRow row;
            row.groupID = group.groupID;
            row.title = group.groupName;
            fillLast(row, service.latestMessages({}, {}, group.groupID, 1));
            row.unreadCount = service.unreadCount({}, group.groupID);
            rows.push_back(std::move(row));
        }
    }
    // The sort is stable, so rows with equal timestamps keep the order they were gathered in,
    // people before groups. Otherwise ties could swap between two reads and look like changed
    // rows.
    std::stable_sort(rows.begin(), rows.end(), [](const ConversationRow& a, const ConversationRow& b) { return a.timestamp > b.timestamp; });
    return rows;
}

std::shared_ptr<ui::TableViewCell> ConversationListController::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = std::static_pointer_cast<ConversationCell>(table.dequeueReusableCell(ConversationCell::kReuseIdentifier, path));
    cell->configure(m_rows.at(static_cast<size_t>(path.row)));
    return cell;
}

void ConversationListController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // The listener receives a reference into m_rows, valid only until the rows are read again; one
    // that triggers a reload must copy what it needs first.
    if (auto listener = m_listener.lock())
        listener->conversationSelected(m_rows.at(static_cast<size_t>(path.row)));
}

}
