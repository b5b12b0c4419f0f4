#pragma once

#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace category {

class PagingView;

// What a paging view asks of its owner. The lists are screens that also offer ListViewDelegate.
class PagingViewDelegate : public ui::DelegateProtocol {
public:
    virtual std::shared_ptr<ui::View> tableHeaderViewInPagingView(PagingView&) = 0;
    virtual double tableHeaderViewHeightInPagingView(PagingView&) = 0;
    virtual std::shared_ptr<ui::View> viewForPinSectionHeaderInPagingView(PagingView&) = 0;
    virtual double heightForPinSectionHeaderInPagingView(PagingView&) = 0;
    virtual long numberOfListsInPagingView(PagingView&) = 0;
    // The list of an index, asked once, when its page is first shown.
    virtual std::shared_ptr<ui::ViewController> pagingViewInitListAtIndex(PagingView&, long index) = 0;
    // The main table scrolled (after the paging view kept the bar pinned).
    virtual void mainTableViewDidScroll(ui::ScrollView&) { }
};

// A header that scrolls away above a bar that then stays pinned, over a horizontal container of
// lists. It is a vertical main table: its header is the owner's header, its one section's header
// is the bar, and its one row, as high as the table less the bar, holds the list container, so
// the table scrolls at most by the header's height and the bar then sits at the top.
//
// One finger moves both: while the header shows, a list that scrolls on hands its movement to
// the main table (the list stays at its top) until the bar is pinned; while a list is scrolled
// away from its top, the main table stays pinned.
class PagingView : public ui::View,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate {
public:
    static std::shared_ptr<PagingView> create(PagingViewDelegate* delegate);
    explicit PagingView(PagingViewDelegate* delegate);

    ui::TableView& mainTableView() { return *m_mainTable; }
    ListContainer& listContainerView() { return *m_container; }
    // The lists made so far, by index.
    ui::ViewController* list(long index) const { return m_container->page(index); }
    // The header's height as the delegate gave it at the last reload.
    double headerHeight() const { return m_headerHeight; }
    // Asks the delegate again for the header, the bar and the number of lists.
    void reloadData();
    // Shows the list of an index (as the bar does).
    void showList(long index) { m_container->showPage(index); }

    void layoutSubviews() override;

    long numberOfRowsInSection(ui::TableView&, long) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return m_pinHeight; }
    double heightForFooterInSection(ui::TableView&, long) override { return 0; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long) override { return m_pinView; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<ui::ViewController> makeList(long index);
    void listDidScroll(ui::ScrollView& list);
    double pinnedOffset() const { return m_headerHeight; }

    ui::DelegateRef<PagingViewDelegate> m_delegate;
    std::shared_ptr<ui::TableView> m_mainTable;
    std::shared_ptr<ListContainer> m_container;
    std::shared_ptr<ui::TableViewCell> m_cell;
    std::shared_ptr<ui::View> m_pinView;
    double m_headerHeight = 0;
    double m_pinHeight = 0;
    bool m_handingOver = false;
};

}
