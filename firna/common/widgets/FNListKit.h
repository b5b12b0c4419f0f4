#pragma once

#include "firna/net/NetPager.h"
#include "platform/core/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LPNoDataView;

namespace ui {
class ScrollView;
class TableView;
class View;
}

// The one way a paged list is made, a table or a grid: its pager (NetPager) wired to the list's
// reload, the one-second toasts of its problems, the empty-list view, the pull-down header and
// the load-more footer (which end with every reply and follow the pager's state: hidden, idle or
// no more data). A screen describes its list and keeps the pager:
//
//   FNListKit::Wiring wiring;
//   wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) { ... };
//   wiring.applyRows = FNListKit::rowsInto(ArrList);
//   wiring.pageLoaded = [this](const core::Json& data) { model = FNListModel::fromJson(data); };
//   m_pager = FNListKit::make(*tableview, *view(), std::move(wiring));
//   m_pager->refresh();
//
// Whatever a Wiring leaves unset takes the common form: twenty rows a page, the list reloading
// after each page, toasts on `toastHost`, LPNoDataView over the list from its top (the screen's
// width by the list's height), a header and a footer with their texts calling the pager's own
// refresh and load-more.
class FNListKit {
public:
    // The refresh controls attached to the list.
    enum class Controls {
        Standard, // a header and a footer with their texts and arrow
        Plain, // both without texts or arrow (the post grids)
        FooterOnly, // load-more only: the list's pull-down belongs to a screen around it
        None, // the screen attaches its own
    };

    struct Wiring {
        int64_t pageSize = 20;
        NetPager::Fetch fetch;
        // Sent as each request's `data` (unset: an empty object).
        core::Json filters;
        // The pager's end rule (NetPager::setEndRule); 0 keeps the page size.
        int64_t shortPageBelow = 0;
        int64_t hideFooterBelow = 0;
        bool endsAtPages = false;

        // The rows of each page (rowsInto for a vector of models).
        std::function<void(const core::Json& rows, bool replace)> applyRows;
        std::function<void(const core::Json& pageData)> pageLoaded;
        // After each page (unset: the list reloads).
        std::function<void()> reloadData;
        // Also after each page, once the list has reloaded (may be unset).
        std::function<void()> shown;
        // A problem's text (unset: a one-second toast on the host).
        std::function<void(const std::string&)> showToast;

        // The empty-list view: each time it is shown or hidden it is put from the list's top, the
        // screen's width by the list's height, given `emptyText`, then handed to this to change
        // its frame or look (may be unset).
        std::function<void(LPNoDataView&)> placeEmptyView;
        // Its text instead of the default one, in system font 15 and #1D253D (may be empty).
        std::string emptyText;
        // A screen's own empty cover instead of LPNoDataView: called with true when no row is left.
        std::function<void(bool shown)> showEmpty;

        Controls controls = Controls::Standard;
        // What the pull-down and the footer call (unset: the pager's refresh and load-more).
        std::function<void()> pullDown;
        std::function<void()> loadMore;
        // The end of the list shows on the footer even while a short list hides it.
        bool footerMarksEnd = false;
        // The footer is see-through while the list is empty (the post grids of the circle).
        bool footerFadesWhileEmpty = false;
        // Also run with every reply, after both controls end (may be unset).
        std::function<void()> repliesEnded;
    };

    // Makes the pager of `list` (a table or a grid, made already) as `wiring` says; asks nothing yet.
    static std::shared_ptr<NetPager> make(ui::ScrollView& list, ui::View& toastHost, Wiring wiring);

    // applyRows for a vector of models (FN_MODEL_DECLARE types): page 1 replaces, later pages append.
    template <class Model>
    static std::function<void(const core::Json&, bool)> rowsInto(std::vector<Model>& rows)
    {
        return [&rows](const core::Json& list, bool replace) {
            auto models = Model::arrayFromJson(list);
            if (replace)
                rows.clear();
            rows.insert(rows.end(), models.begin(), models.end());
        };
    }

    // A list screen's table at `frame` in `parent`: clear background, no separators, an empty
    // footer view, the keyboard closed on drag, `delegate` as its data source and delegate.
    template <class Delegate>
    static std::shared_ptr<ui::TableView> makeTable(ui::View& parent, ui::Rect frame, Delegate* delegate)
    {
        auto table = makeTable(parent, frame);
        table->setDataSource(delegate);
        table->setDelegate(delegate);
        return table;
    }
    static std::shared_ptr<ui::TableView> makeTable(ui::View& parent, ui::Rect frame);

private:
    static void attachControls(ui::ScrollView& list, Controls controls, std::function<void()> pullDown, std::function<void()> loadMore);
};
