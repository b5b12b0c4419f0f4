/*
 * Fills one leaderboard page and its table rows. A query arrives through "updateSkingRankList" or
 * is set up in viewDidLoad, getSnowRankList sends it, and setModel spreads the reply over the
 * page. There refreshHeaderView puts the first three entries into fixed slots and the rest into
 * listArray, which backs the table. The metric is held twice, as the page's type for the slots and
 * own value and as the saved "snowRankType" for the cells, and both must agree or units will
 * differ within one page.
 */
#include "firna/skiing/FNLeaderboardListVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNLeaderboardListCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"

#include <nlohmann/json.hpp>

#include <any>

FNLeaderboardListCell::FNLeaderboardListCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "FNLeaderboardListCell")
{
    // A clear cell lets the page behind the table show through, as the table's own background is
    // clear too.
    setBackgroundColor(ui::Color::clear());
    rankNum = ui::Label::create();
    rankNum->setIdentifier("rankNum");
    userIconImage = ui::ImageView::create();
    userIconImage->layer().cornerRadius = 18; // round, as the placeholder
    userIconImage->setClipsToBounds(true);
    userNameLabel = ui::Label::create();
    userNameLabel->setIdentifier("userNameLabel");
    userKmLabel = ui::Label::create();
    userKmLabel->setIdentifier("userKmLabel");
    // The array holds raw base pointers so that labels and the image view fit one loop;
    // shared_from_this then gives the content view shared ownership again.
    for (ui::View* v : { static_cast<ui::View*>(rankNum.get()), static_cast<ui::View*>(userIconImage.get()), static_cast<ui::View*>(userNameLabel.get()),
             static_cast<ui::View*>(userKmLabel.get()) })
        contentView().addSubview(v->shared_from_this());
}

void FNLeaderboardListCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Columns are measured from both edges: the name starts at 96 and is 200 narrower than the
    // cell, so it ends 4 before the value, which keeps a right margin of 15. The avatar is centred
    // by height: in a cell 60 high it starts at 12.
    const ui::Rect b = contentView().bounds();
    rankNum->setFrame(ui::Rect(15, 0, 30, b.height()));
    userIconImage->setFrame(ui::Rect(50, (b.height() - 36) / 2, 36, 36));
    userNameLabel->setFrame(ui::Rect(96, 0, b.width() - 200, b.height()));
    userKmLabel->setFrame(ui::Rect(b.width() - 100, 0, 85, b.height()));
}

void FNLeaderboardListCell::setModel(const FNSkiingRankInfoModel& row)
{
    userIconImage->setImageWithURL(row.url, ui::Image::named("DefaultAvatar"));
    userNameLabel->setText(row.name);
    // The metric comes from the saved setting, not from the page, so a cell needs no link to its
    // controller. FNLeaderboardVC saves it before it posts a query.
    auto type = core::integerOf(LPUserDefaults::valueWithKey("snowRankType"));
    if (type == 2)
        userKmLabel->setText(row.slope + "m");
    else if (type == 1)
        userKmLabel->setText(row.km + "km");
}

void FNLeaderboardListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double width = view()->bounds().width();
    // Builds one 90-wide column of the header and stores the views in the members passed by
    // reference. The avatar (x + 20, 50 wide) and the place mark (x + 35, 20 wide) share the
    // column's centre, x + 45. The rank must be 1 to 3, since it also indexes the colours.
    auto slot = [&](double x, std::shared_ptr<ui::ImageView>& icon, std::shared_ptr<ui::Label>& name, std::shared_ptr<ui::Label>& km, const char* id,
                    int rank) {
        icon = ui::ImageView::create(ui::Rect(x + 20, 10, 50, 50));
        icon->setImage(ui::Image::named("DefaultAvatar"));
        icon->layer().cornerRadius = 25;
        icon->setClipsToBounds(true);
        // The place mark on the avatar's lower edge: gold, silver and bronze.
        static const char* const kRankColours[] = { "#F5B800", "#A7B0BE", "#D0874C" };
        auto mark = ui::Label::create(ui::Rect(x + 35, 42, 20, 20));
        // The mark is not kept in a member: refreshHeaderView finds it again by this identifier,
        // so the two spellings must stay the same.
        mark->setIdentifier(std::string("rankMark") + id);
        mark->setText(std::to_string(rank));
        mark->setFont(ui::Font::boldSystem(12));
        mark->setTextColor(ui::Color::whiteColor());
        mark->setTextAlignment(ui::TextAlignment::Center);
        mark->setBackgroundColor(colorWithHexString(kRankColours[rank - 1]));
        mark->layer().cornerRadius = 10;
        mark->layer().borderWidth = 1.5;
        mark->layer().borderColor = ui::Color::whiteColor();
        mark->setClipsToBounds(true);
        mark->setHidden(true); // until the board fills the slot
        name = ui::Label::create(ui::Rect(x, 64, 90, 20));
        name->setIdentifier(std::string("userName") + id);
        name->setTextAlignment(ui::TextAlignment::Center);
        km = ui::Label::create(ui::Rect(x, 86, 90, 20));
        km->setIdentifier(std::string("userKm") + id);
        km->setTextAlignment(ui::TextAlignment::Center);
        view()->addSubview(icon);
        // Added after the avatar so that it is drawn on top of it, hanging 2 below its lower edge
        // (62 against 60).
        view()->addSubview(mark);
        view()->addSubview(name);
        view()->addSubview(km);
    };
    // First place stands in the middle, second on the left, third on the right. With a width of
    // 375 the columns start at 142.5, 15 and 270, and the last ends at 360, leaving the same
    // margin of 15 on both sides.
    slot(width / 2 - 45, userIconOne, userNameOne, userKmOne, "One", 1);
    slot(15, userIconTwo, userNameTwo, userKmTwo, "Two", 2);
    slot(width - 105, userIconThree, userNameThree, userKmThree, "Three", 3);
    currentUserIcon = ui::ImageView::create(ui::Rect(15, 120, 36, 36));
    currentUserIcon->layer().cornerRadius = 18;
    currentUserIcon->setClipsToBounds(true);
    view()->addSubview(currentUserIcon);
    currentUserName = ui::Label::create(ui::Rect(60, 120, width - 200, 36));
    currentUserName->setIdentifier("currentUserName");
    view()->addSubview(currentUserName);
    currentRankLabel = ui::Label::create(ui::Rect(width - 140, 120, 40, 36));
    currentRankLabel->setIdentifier("currentRankLabel");
    view()->addSubview(currentRankLabel);
    currentKm = ui::Label::create(ui::Rect(width - 100, 120, 85, 36));
    currentKm->setIdentifier("currentKm");
    view()->addSubview(currentKm);

    // The own row ends at 156 and the list starts at 166. The max keeps the height from going
    // negative on a view shorter than that.
    ListView = ui::View::create(ui::Rect(0, 166, width, std::max(0.0, view()->bounds().height() - 166)));
    ListView->setIdentifier("ListView");
    view()->addSubview(ListView);
    tableview = ui::TableView::create(ListView->bounds());
    tableview->setIdentifier("tableview");
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->setTableFooterView(ui::View::create());
    tableview->registerCellClass<FNLeaderboardListCell>("FNLeaderboardListCell");
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    // Pulling down repeats the current query. The header lives in the table, so the callback is
    // bound to this controller's lifetime rather than holding it.
    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, [](FNLeaderboardListVC& self) {
        self.getSnowRankList();
    })));
    ListView->addSubview(tableview);

    // The starting query, mileage over the first period, must be in place before the request
    // below, which sends params as they are.
    type = 1;
    params = core::Json { { "date", 1 }, { "type", 1 } };
    getSnowRankList();
}

void FNLeaderboardListVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    // The list fills its page below the own place, whatever size the page container gives it.
    if (ListView) {
        ListView->setFrame(ui::Rect(0, 166, view()->bounds().width(), std::max(0.0, view()->bounds().height() - 166)));
        // Uses the container's new bounds, so the container has to be resized first.
        tableview->setFrame(ListView->bounds());
    }
}

void FNLeaderboardListVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The subscription lasts from appearing to disappearing, so a page out of sight does not send
    // requests for choices made meanwhile.
    m_observer = core::NotificationCenter::defaultCenter().addObserver("updateSkingRankList", core::whileAlive(this, [](FNLeaderboardListVC& self, const core::Notification& n) {
        self.updateSkingRankList(n);
    }));
}

void FNLeaderboardListVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    m_observer = core::ObserverToken();
}

void FNLeaderboardListVC::updateSkingRankList(const core::Notification& notification)
{
    // The pointer form of any_cast gives null for another payload type instead of throwing. In
    // that case the previous query stays and is simply loaded again.
    if (auto* query = std::any_cast<core::Json>(&notification.object))
        params = *query;
    // Kept in step with the query, because valueText and setModel choose the field and unit by it.
    type = core::integer(params, "type");
    getSnowRankList();
}

void FNLeaderboardListVC::getSnowRankList()
{
    // Without a login the page asks for one and sends nothing; the ticket and the arrays are left
    // as they were.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    listArray.clear();
    dataArray.clear();
    // Only the reply to the latest query fills the page.
    const uint64_t ticket = ++m_ticket;
    apiClients().skiing.userSkiingRecordTop(params, core::whileAlive(this, [ticket](FNLeaderboardListVC& self, bool success, const core::Json& reply) {
        // Done before the ticket check, so an outdated or failed reply also ends the pull-down
        // animation.
        if (auto* header = refresh::RefreshHeader::of(*self.tableview))
            header->endRefreshing();
        // If queries 1 and 2 are both under way and the reply to 1 comes last, 1 differs from the
        // current ticket 2 and is dropped, so a slow answer cannot replace a newer one.
        if (ticket != self.m_ticket)
            return;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return showLoadingMeg(*self.view(), *problem, 1);
        self.setModel(FNSkiingRankModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    }));
}

// Text for a header slot in the page's current metric; a type other than 1 or 2 gives an empty
// string.
std::string FNLeaderboardListVC::valueText(const FNSkiingRankInfoModel& row) const
{
    if (type == 1)
        return row.km + "km";
    if (type == 2)
        return row.slope + "m";
    return {};
}

void FNLeaderboardListVC::setModel(const FNSkiingRankModel& board)
{
    model = board;
    // Must be set before refreshHeaderView, which reads dataArray and not the board.
    dataArray = board.list;
    refreshHeaderView();
    currentUserName->setText(board.name);
    if (board.index == 0) {
        currentRankLabel->setText("--");
    } else {
        // The user's own row, by id; "--" when the user is not on the board.
        std::string uid = board.userUid;
        // The reply's own id is preferred; the signed-in user's id is the fallback. If both are
        // empty, no row can match.
        if (uid.empty())
            if (auto user = ZKTools::shareInstance().UserInfo())
                uid = user->userUid;
        currentRankLabel->setText("--");
        for (size_t i = 0; i < board.list.size(); ++i)
            if (!uid.empty() && board.list[i].userId == uid) {
                // The place is the position in the list: a match at i = 4 shows "5". The server's
                // index only decides, when 0, that no place is shown.
                currentRankLabel->setText(std::to_string(i + 1));
                break;
            }
    }
    // The own value follows the board: the drop in metres on the drop board.
    const std::string& own = type == 2 ? board.slope : board.km;
    currentKm->setText(own.empty() ? "--" : own + (type == 2 ? "m" : "Km"));
    currentUserIcon->setImageWithURL(board.url, ui::Image::named("DefaultAvatar"));
}

void FNLeaderboardListVC::refreshHeaderView()
{
    // Arrays in slot order let one loop index i serve as the place; they share the same views as
    // the members.
    std::shared_ptr<ui::ImageView> icons[] = { userIconOne, userIconTwo, userIconThree };
    std::shared_ptr<ui::Label> names[] = { userNameOne, userNameTwo, userNameThree };
    std::shared_ptr<ui::Label> values[] = { userKmOne, userKmTwo, userKmThree };
    // All slots are emptied first, so a board with fewer than three entries keeps no name or value
    // from the previous one.
    for (int i = 0; i < 3; ++i) {
        names[i]->setText("");
        values[i]->setText("");
        icons[i]->setImage(ui::Image::named("DefaultAvatar"));
    }
    // A place mark stands on a filled slot only.
    const char* const marks[] = { "rankMarkOne", "rankMarkTwo", "rankMarkThree" };
    // With two entries the marks for i = 0 and 1 are shown and the third is hidden.
    for (size_t i = 0; i < 3; ++i)
        if (auto* mark = view()->viewWithIdentifier(marks[i]))
            mark->setHidden(i >= dataArray.size());
    listArray.clear();
    for (size_t i = 0; i < dataArray.size(); ++i) {
        // Five entries fill the three slots and leave two in listArray, which become table rows 0
        // and 1.
        if (i < 3) {
            names[i]->setText(dataArray[i].name);
            values[i]->setText(valueText(dataArray[i]));
            icons[i]->setImageWithURL(dataArray[i].url, ui::Image::named("DefaultAvatar"));
        } else {
            listArray.push_back(dataArray[i]);
        }
    }
    tableview->reloadData();
}

std::shared_ptr<ui::TableViewCell> FNLeaderboardListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    // The cast holds because only FNLeaderboardListCell is registered under this identifier.
    auto cell = std::static_pointer_cast<FNLeaderboardListCell>(table.dequeueReusableCell("FNLeaderboardListCell", path));
    cell->setModel(listArray[static_cast<size_t>(path.row)]);
    // Rows count from 0 and the header takes places 1 to 3, so row 0 is fourth.
    cell->setRank(path.row + 4);
    return cell;
}

double FNLeaderboardListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNScaledLength(60);
}
