/*
 * Connects a NetPager to the list that shows its rows. install sets the callbacks through which
 * the pager drives the refresh controls and the empty-list view; installTable adds reloading,
 * toasts and the controls themselves. The callbacks hold the list weakly, and wireTablePager gives
 * the controls a weak pager, so neither side keeps the other alive. setEmptyText wraps a callback
 * that install has set and therefore has to come after it.
 */
#include "firna/common/widgets/FNListChrome.h"

#include "firna/common/ColorCategory.h"

#include "firna/common/DeviceUtils.h"

#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/NetPager.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

void FNListChrome::install(NetPager& pager, ui::ScrollView& list, std::function<void(LPNoDataView&)> placeEmptyView)
{
    // shared_from_this() requires that a shared_ptr already owns the list, so a list on the stack
    // can't be wired.
    std::weak_ptr<ui::ScrollView> weak = std::static_pointer_cast<ui::ScrollView>(list.shared_from_this());
    // The header and footer are looked up at each call, not captured, so they may be attached
    // after install, as installTable does. A list with only one of them works too.
    pager.endRefreshing = core::whileAlive(weak, [](ui::ScrollView& view) {
        if (auto* header = refresh::RefreshHeader::of(view))
            header->endRefreshing();
        if (auto* footer = refresh::RefreshFooter::of(view))
            footer->endRefreshing();
    });
    pager.setFooterState = core::whileAlive(weak, [](ui::ScrollView& view, NetPagerFooterState state) {
        auto* footer = refresh::RefreshFooter::of(view);
        if (!footer)
            return;
        switch (state) {
        case NetPagerFooterState::Hidden:
            footer->setFooterHidden(true);
            break;
        case NetPagerFooterState::Idle:
            footer->setFooterHidden(false);
            // Clears the mark left by an earlier last page, so that the footer can load again
            // after the list starts over.
            footer->resetNoMoreData();
            break;
        case NetPagerFooterState::NoMoreData:
            footer->setFooterHidden(false);
            footer->endRefreshingWithNoMoreData();
            break;
        }
    });
    // The placing callback runs on hiding as well as on showing, whenever setHiddenInList returns
    // a view.
    pager.setNoDataViewHidden = core::whileAlive(weak, [place = std::move(placeEmptyView)](ui::ScrollView& view, bool hidden) {
        LPNoDataView* empty = LPNoDataView::setHiddenInList(view, hidden);
        if (empty && place)
            place(*empty);
    });
}

void FNListChrome::installTable(NetPager& pager, ui::TableView& table, ui::View& toastHost, std::function<void()> refresh,
    std::function<void()> loadMore)
{
    std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    pager.reloadData = core::whileAlive(weakTable, [](ui::TableView& t) { t.reloadData(); });
    pager.showToast = core::whileAlive(toastHost.weak_from_this(), [](ui::View& host, const std::string& text) { showLoadingMeg(host, text, 1); });
    // The table's height is read at each call, so the empty-list view follows a table that was
    // resized after the wiring.
    install(pager, table, core::whileAlive(weakTable, [](ui::TableView& t, LPNoDataView& empty) {
        empty.setFrame(ui::Rect(0, 0, FNScreenWidth(), t.bounds().height()));
    }));
    refresh::RefreshHeader::attach(table, refresh::RefreshHeader::create(std::move(refresh)));
    refresh::RefreshFooter::attach(table, refresh::RefreshFooter::create(std::move(loadMore)));
}

std::shared_ptr<ui::TableView> FNListChrome::makeTable(ui::View& parent, ui::Rect frame)
{
    // Data source and delegate are still unset here; the template overload adds them.
    auto table = ui::TableView::create(frame);
    table->setIdentifier("tableview");
    table->setBackgroundColor(ui::Color::clear());
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    table->setTableFooterView(ui::View::create());
    parent.addSubview(table);
    return table;
}

void FNListChrome::wireTablePager(const std::shared_ptr<NetPager>& pager, ui::TableView& table, ui::View& toastHost)
{
    std::weak_ptr<NetPager> weak = pager;
    // The controls hold the pager weakly, so whoever receives it from makeTablePager has to keep
    // it, or pulling the table down does nothing.
    installTable(*pager, table, toastHost, core::whileAlive(weak, &NetPager::refresh), core::whileAlive(weak, &NetPager::loadMore));
}

void FNListChrome::setEmptyText(NetPager& pager, ui::TableView& table, std::string text)
{
    // Keeps the callback set so far, so the new one extends it. An install after this would
    // overwrite the wrapper and lose the text.
    auto show = pager.setNoDataViewHidden;
    std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    pager.setNoDataViewHidden = [show, weakTable, text = std::move(text)](bool hidden) {
        if (show)
            show(hidden);
        // Runs after the earlier callback, so a view which that call has just added is found and
        // its default text replaced. Only direct children of the table are searched.
        if (auto t = weakTable.lock())
            for (const auto& child : t->subviews())
                if (auto* empty = dynamic_cast<LPNoDataView*>(child.get())) {
                    empty->image(nullptr, text);
                    empty->label->setFont(ui::Font::system(15));
                    empty->label->setTextColor(colorWithHexString("#1D253D"));
                }
    };
}

void FNListChrome::attachPlainRefresh(ui::ScrollView& list, std::function<void()> refresh, std::function<void()> loadMore)
{
    auto header = refresh::RefreshHeader::create(std::move(refresh));
    // The title is emptied for each state separately, since setTitle takes one state at a time.
    for (auto state : { refresh::State::Idle, refresh::State::Pulling, refresh::State::Refreshing, refresh::State::WillRefresh })
        header->setTitle("", state);
    header->stateLabel().setHidden(true);
    header->lastUpdatedTimeLabel().setHidden(true);
    refresh::RefreshHeader::attach(list, header);
    auto footer = refresh::RefreshFooter::create(std::move(loadMore));
    // The footer has one state more than the header's list, NoMoreData, whose text would otherwise
    // appear at the end of the list.
    for (auto state : { refresh::State::Idle, refresh::State::Pulling, refresh::State::Refreshing, refresh::State::WillRefresh, refresh::State::NoMoreData })
        footer->setTitle("", state);
    footer->stateLabel().setHidden(true);
    refresh::RefreshFooter::attach(list, footer);
}
