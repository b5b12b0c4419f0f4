/*
 * Builds a ready pager for a table or a grid from a Wiring, a set of values and optional
 * callbacks. make creates the pager, fills each of its callbacks with the caller's version or a
 * default, and finally attaches the refresh controls, whose actions lead back to the pager.
 * Closures made here hold the list and the pager weakly, so the caller has to keep the returned
 * pointer. makeTable stands apart and only prepares a table view.
 */
#include "firna/common/widgets/FNListKit.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace {

// reloadData is called on the concrete class, so the list is cast to a table and then to a grid;
// another kind of scroll view is left as it is.
void reloadList(ui::ScrollView& list)
{
    if (auto* table = dynamic_cast<ui::TableView*>(&list))
        table->reloadData();
    else if (auto* grid = dynamic_cast<ui::CollectionView*>(&list))
        grid->reloadData();
}

// Idle and NoMoreData both show the footer first, because an earlier Hidden may have hidden it.
// Idle also clears the end mark, so loading can go on.
void setFooter(refresh::RefreshFooter& footer, NetPagerFooterState state)
{
    switch (state) {
    case NetPagerFooterState::Hidden:
        footer.setFooterHidden(true);
        break;
    case NetPagerFooterState::Idle:
        footer.setFooterHidden(false);
        footer.resetNoMoreData();
        break;
    case NetPagerFooterState::NoMoreData:
        footer.setFooterHidden(false);
        footer.endRefreshingWithNoMoreData();
        break;
    }
}

// Passes no image, so the view is set up with the text alone.
void writeEmptyText(LPNoDataView& empty, const std::string& text)
{
    empty.image(nullptr, text);
    empty.label->setFont(ui::Font::system(15));
    empty.label->setTextColor(colorWithHexString("#1D253D"));
}

}

// `wiring` is taken by value and its callbacks are moved out one after another, so a member must
// not be read again once it has been handed on.
std::shared_ptr<NetPager> FNListKit::make(ui::ScrollView& list, ui::View& toastHost, Wiring wiring)
{
    auto pager = NetPager::create(wiring.pageSize, std::move(wiring.fetch));
    // Null filters leave the pager as it was created.
    if (!wiring.filters.is_null())
        pager->setFilters(wiring.filters);
    // Setting one of the two bounds is enough; the other falls back to the page size. With 20 to a
    // page, shortPageBelow 10 and hideFooterBelow 0, the rule becomes (10, 20).
    if (wiring.shortPageBelow > 0 || wiring.hideFooterBelow > 0)
        pager->setEndRule(wiring.shortPageBelow > 0 ? wiring.shortPageBelow : pager->pageSize(),
            wiring.hideFooterBelow > 0 ? wiring.hideFooterBelow : pager->pageSize());
    pager->endsAtPages = wiring.endsAtPages;
    pager->applyRows = std::move(wiring.applyRows);
    pager->pageLoaded = std::move(wiring.pageLoaded);

    std::weak_ptr<ui::ScrollView> weakList = std::static_pointer_cast<ui::ScrollView>(list.shared_from_this());
    // The footer callback below is stored in the pager itself; a shared pointer in it would form a
    // cycle and the pager would never be freed.
    std::weak_ptr<NetPager> weakPager = pager;

    // `shown` follows the reload in both branches, so it finds the list already reloaded. The
    // caller's own reload isn't bound to the list, while the default one is.
    if (wiring.reloadData) {
        pager->reloadData = [reload = std::move(wiring.reloadData), shown = std::move(wiring.shown)] {
            reload();
            if (shown)
                shown();
        };
    } else {
        pager->reloadData = core::whileAlive(weakList, [shown = std::move(wiring.shown)](ui::ScrollView& view) {
            reloadList(view);
            if (shown)
                shown();
        });
    }
    pager->showToast = wiring.showToast
        ? std::move(wiring.showToast)
        : core::whileAlive(toastHost.weak_from_this(), [](ui::View& host, const std::string& text) { showLoadingMeg(host, text, 1); });

    // `repliesEnded` is called last, after both controls have stopped.
    pager->endRefreshing = core::whileAlive(weakList, [ended = std::move(wiring.repliesEnded)](ui::ScrollView& view) {
        if (auto* header = refresh::RefreshHeader::of(view))
            header->endRefreshing();
        if (auto* footer = refresh::RefreshFooter::of(view))
            footer->endRefreshing();
        if (ended)
            ended();
    });
    const bool marksEnd = wiring.footerMarksEnd;
    // Captures the weak pager because the state alone doesn't tell whether the list has ended or
    // is merely short.
    pager->setFooterState = core::whileAlive(weakList, [weakPager, marksEnd](ui::ScrollView& view, NetPagerFooterState state) {
        auto* footer = refresh::RefreshFooter::of(view);
        if (!footer)
            return;
        auto pager = weakPager.lock();
        // A short page ends the list: the footer says so even while it is hidden for a short list.
        if (marksEnd && pager && state == NetPagerFooterState::Hidden && pager->hasEnded() && pager->rowCount() > 0)
            footer->endRefreshingWithNoMoreData();
        // Runs in every case and after the marking above: a list of 5 rows that has ended gets its
        // end mark and is then hidden. An empty list gets no mark.
        setFooter(*footer, state);
    });
    // Fading works on the alpha and not on the hidden flag, so it doesn't overwrite what
    // setFooterState has set.
    const bool fades = wiring.footerFadesWhileEmpty;
    pager->setNoDataViewHidden = core::whileAlive(weakList,
        [fades, own = std::move(wiring.showEmpty), place = std::move(wiring.placeEmptyView), text = std::move(wiring.emptyText)](ui::ScrollView& view, bool hidden) {
            // Has to come before the caller's own empty view, which returns early and would
            // otherwise skip the fade.
            if (fades) {
                if (auto* footer = refresh::RefreshFooter::of(view))
                    footer->setAlpha(hidden ? 1 : 0);
            }
            // The flag is turned round: the pager says "hidden", the caller's function expects
            // "show", so hidden = false calls own(true). The text and the placing callback are not
            // used in this case.
            if (own)
                return own(!hidden);
            LPNoDataView* empty = LPNoDataView::setHiddenInList(view, hidden);
            if (!empty)
                return;
            // The full-size frame is only the default. `place` runs last and can override both the
            // frame and the look of the text.
            empty->setFrame(ui::Rect(0, 0, FNScreenWidth(), view.bounds().height()));
            if (!text.empty())
                writeEmptyText(*empty, text);
            if (place)
                place(*empty);
        });

    // Defaults are filled in only where the caller gave no action. They hold the pager weakly, so
    // a control that outlives it does nothing.
    if (!wiring.pullDown)
        wiring.pullDown = core::whileAlive(weakPager, &NetPager::refresh);
    if (!wiring.loadMore)
        wiring.loadMore = core::whileAlive(weakPager, &NetPager::loadMore);
    attachControls(list, wiring.controls, std::move(wiring.pullDown), std::move(wiring.loadMore));
    return pager;
}

void FNListKit::attachControls(ui::ScrollView& list, Controls controls, std::function<void()> pullDown, std::function<void()> loadMore)
{
    // Plain is the only case that leaves the switch and goes on to the code below. With None both
    // actions are dropped, and with FooterOnly `pullDown` is.
    switch (controls) {
    case Controls::None:
        return;
    case Controls::Standard:
        refresh::RefreshHeader::attach(list, refresh::RefreshHeader::create(std::move(pullDown)));
        refresh::RefreshFooter::attach(list, refresh::RefreshFooter::create(std::move(loadMore)));
        return;
    case Controls::FooterOnly:
        refresh::RefreshFooter::attach(list, refresh::RefreshFooter::create(std::move(loadMore)));
        return;
    case Controls::Plain:
        break;
    }
    auto header = refresh::RefreshHeader::create(std::move(pullDown));
    for (auto state : { refresh::State::Idle, refresh::State::Pulling, refresh::State::Refreshing, refresh::State::WillRefresh })
        header->setTitle("", state);
    // The labels are hidden as well as emptied; the time label isn't covered by the state titles.
    header->stateLabel().setHidden(true);
    header->lastUpdatedTimeLabel().setHidden(true);
    refresh::RefreshHeader::attach(list, header);
    auto footer = refresh::RefreshFooter::create(std::move(loadMore));
    // Includes NoMoreData, which make can set on this footer through its setFooterState callback.
    for (auto state : { refresh::State::Idle, refresh::State::Pulling, refresh::State::Refreshing, refresh::State::WillRefresh, refresh::State::NoMoreData })
        footer->setTitle("", state);
    footer->stateLabel().setHidden(true);
    refresh::RefreshFooter::attach(list, footer);
}

std::shared_ptr<ui::TableView> FNListKit::makeTable(ui::View& parent, ui::Rect frame)
{
    // The table is returned without data source or delegate, so rows appear only after the caller
    // has set them.
    auto table = ui::TableView::create(frame);
    table->setIdentifier("tableview");
    table->setBackgroundColor(ui::Color::clear());
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    table->setTableFooterView(ui::View::create());
    parent.addSubview(table);
    return table;
}
