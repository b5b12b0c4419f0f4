/*
 * Builds and resizes the rounded card that holds a list. makeTable creates the table with its
 * refresh header and load-more footer, endRefreshing stops both of them, and applyReply fits
 * footer, empty-list view and card height to the rows. Nothing is stored between calls: the header
 * and footer are found through the table, and the empty-list view through its identifier in the
 * root view.
 */
#include "firna/account/FNTutorialCard.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

const char* const kEmptyViewName = "noDataView";

}

double FNTutorialCard::top()
{
    const ui::ScreenMetrics& screen = ui::Screen::main();
    // Both sides have to be large enough: 375 × 812 gives 100, while 375 × 667 and 414 × 736 give
    // 76.
    return screen.width >= 375 && screen.height >= 812 ? 100 : 76;
}

std::shared_ptr<ui::TableView> FNTutorialCard::makeTable(ui::View& root, ui::TableViewDataSource* dataSource,
    ui::TableViewDelegate* delegate, std::function<void()> refresh, std::function<void()> loadMore)
{
    const double width = root.bounds().width();
    // Leaves 16 points free on both sides. The height is provisional until applyReply sets it from
    // the row count.
    auto table = ui::TableView::create(ui::Rect(16, top(), width - 32, InitialHeight));
    table->setIdentifier("tableview");
    table->rowHeight = RowHeight;
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->setBackgroundColor(colorWithHexString("#F6F6F6"));
    table->layer().cornerRadius = 10;
    table->setClipsToBounds(true);
    table->setTableFooterView(ui::View::create());
    table->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    root.addSubview(table);
    refresh::RefreshHeader::attach(*table, refresh::RefreshHeader::create(std::move(refresh)));
    refresh::RefreshFooter::attach(*table, refresh::RefreshFooter::create(std::move(loadMore)));
    return table;
}

void FNTutorialCard::endRefreshing(ui::TableView& table)
{
    // A table without a header or footer is allowed; the missing one is skipped.
    if (auto* header = refresh::RefreshHeader::of(table))
        header->endRefreshing();
    if (auto* footer = refresh::RefreshFooter::of(table))
        footer->endRefreshing();
}

void FNTutorialCard::applyReply(ui::View& root, ui::TableView& table, size_t rowsShown, size_t rowsInReply)
{
    if (auto* footer = refresh::RefreshFooter::of(table)) {
        // A reply with fewer rows than FullReply is taken as the last page. A full one resets the
        // footer, so that loading can go on after an earlier end.
        if (rowsInReply < FullReply)
            footer->endRefreshingWithNoMoreData();
        else
            footer->resetNoMoreData();
        // Visibility goes by the rows shown in total, not by this reply: a short second page after
        // a full first one keeps the footer visible, while a list that is short from the start
        // hides it.
        footer->setFooterHidden(rowsShown < FullReply);
    }

    // The empty-list view covers the card's place (the card itself is then 0 high).
    auto* empty = dynamic_cast<LPNoDataView*>(root.viewWithIdentifier(kEmptyViewName));
    // The view is created the first time the list is empty; later calls find it by its identifier
    // and just show or hide it.
    if (rowsShown == 0 && !empty) {
        auto view = LPNoDataView::create(ui::Rect(16, top(), root.bounds().width() - 32, InitialHeight));
        view->setIdentifier(kEmptyViewName);
        root.addSubview(view);
        // The raw pointer is used after the local shared pointer has gone, so it relies on the
        // root view keeping its subview.
        empty = view.get();
    }
    if (empty)
        empty->setHidden(rowsShown != 0);

    // Rows × 67, but never beyond the screen: a longer list scrolls inside its card.
    const double room = std::max(0.0, root.bounds().height() - top() - DeviceUtils::vg_safeDistanceBottom() - 16);
    // On a root 667 high with `top()` at 76 and no bottom inset, `room` is 575: 8 rows take 536
    // and fit, 9 would need 603 and are cut to 575. The lower bound of 0 above keeps the height
    // from going negative on a very small root.
    const double height = std::min(static_cast<double>(rowsShown) * RowHeight, room);
    ui::Rect frame = table.frame();
    table.setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
    table.reloadData();
}
