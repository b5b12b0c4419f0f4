/*
 * Runs the paged list behind each tab of the coach page. viewDidLoad builds the table and pager,
 * then either requests the first page or waits for the notice that brings the coach's id. Pulls
 * and load-more go through refresh and getList, which put the id in the pager's filters; answers
 * come back through applyRows to the subclass's takeRows.
 */
#include "firna/coach/courses/FNCoachDetailsTab.h"

#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"

void FNCoachDetailsTab::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    tableview->setBackgroundColor(whiteBackground() ? ui::Color::whiteColor() : ui::Color::clear());
    FNListKit::Wiring wiring;
    // The path is read once here and held by value, so later requests do not call listPath again.
    wiring.fetch = [path = listPath()](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().coach.send(path, request.params(), std::move(done));
    };
    // takeRows runs first and its result, the total kept so far and not the page's size, goes to
    // the pager.
    wiring.applyRows = [this](const core::Json& list, bool replace) { m_pager->setRowCount(takeRows(list, replace)); };
    wiring.pullDown = [this] { refresh(); };
    wiring.loadMore = [this] { getList(); };
    // Must come before observing or refreshing, as both lead to m_pager.
    m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
    // A tab that already has its id loads at once and never observes the notice.
    if (alwaysWaits() || userUid.empty())
        return observe();
    refresh();
}

void FNCoachDetailsTab::viewDidLayoutSubviews()
{
    if (tableview)
        tableview->setFrame(view()->bounds());
}

void FNCoachDetailsTab::observe()
{
    m_token.emplace(core::NotificationCenter::defaultCenter().addObserver(kUserUidNotice,
        [this](const core::Notification& notification) { coachDetailPageUserUidGetSuccess(notification); }));
}

FNCoachDetailsTab::TestView FNCoachDetailsTab::testView() const { return { m_token.has_value() }; }

void FNCoachDetailsTab::getList()
{
    if (userUid.empty())
        return endWithoutCoach();
    // Set before each request because userUid is public and can be filled in after the pager was
    // made.
    m_pager->setFilters(core::Json { { "userUid", userUid } });
    m_pager->loadMore();
}

void FNCoachDetailsTab::refresh()
{
    if (userUid.empty())
        return endWithoutCoach();
    m_pager->setFilters(core::Json { { "userUid", userUid } });
    m_pager->refresh();
}

void FNCoachDetailsTab::endWithoutCoach()
{
    // Without the coach there is nothing to ask for: the pull just ends.
    if (m_pager->endRefreshing)
        m_pager->endRefreshing();
}

void FNCoachDetailsTab::coachDetailPageUserUidGetSuccess(const core::Notification& notification)
{
    // A notice without a string leaves the present id alone; if that is empty, refresh just ends
    // the pull.
    if (const auto* uid = notification.objectAs<std::string>())
        userUid = *uid;
    refresh();
}

void FNCoachDetailsTab::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) { table.deselectRowAtIndexPath(path, true); }
