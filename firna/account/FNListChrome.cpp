/*
 * Connects a pager to the list it feeds by filling in three of the pager's callbacks: ending the
 * refresh controls, setting the footer's state and showing or hiding the empty-list view. The
 * callbacks share one weak reference to the list and do nothing once it is gone, so a late reply
 * is harmless to them.
 */
#include "firna/account/FNListChrome.h"

#include "firna/common/DeviceUtils.h"

#include "firna/common/LPNoDataView.h"
#include "firna/net/NetPager.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

void FNListChrome::install(NetPager& pager, ui::ScrollView& list, std::function<void(LPNoDataView&)> placeEmptyView)
{
    // The list must already be owned by a shared_ptr, or shared_from_this throws. Holding it
    // weakly keeps the pager from extending the list's life.
    std::weak_ptr<ui::ScrollView> weak = std::static_pointer_cast<ui::ScrollView>(list.shared_from_this());
    pager.endRefreshing = [weak] {
        auto view = weak.lock();
        if (!view)
            return;
        // Header and footer are looked up at each call, so a list may have either, both or
        // neither.
        if (auto* header = refresh::RefreshHeader::of(*view))
            header->endRefreshing();
        if (auto* footer = refresh::RefreshFooter::of(*view))
            footer->endRefreshing();
    };
    pager.setFooterState = [weak](NetPagerFooterState state) {
        auto view = weak.lock();
        auto* footer = view ? refresh::RefreshFooter::of(*view) : nullptr;
        if (!footer)
            return;
        switch (state) {
        case NetPagerFooterState::Hidden:
            footer->setFooterHidden(true);
            break;
        case NetPagerFooterState::Idle:
            footer->setFooterHidden(false);
            // Clears the mark left by an earlier NoMoreData, so the footer can load again.
            footer->resetNoMoreData();
            break;
        case NetPagerFooterState::NoMoreData:
            footer->setFooterHidden(false);
            footer->endRefreshingWithNoMoreData();
            break;
        }
    };
    pager.setNoDataViewHidden = [weak, place = std::move(placeEmptyView)](bool hidden) {
        auto view = weak.lock();
        if (!view)
            return;
        LPNoDataView* empty = LPNoDataView::setHiddenInList(*view, hidden);
        // Both the view and the placing function may be empty, hence the double check.
        if (empty && place)
            place(*empty);
    };
}

