/*
 * Nests horizontally paged lists inside a vertical main table so that one drag moves both.
 * reloadData() asks the delegate for the header, the bar and the list count and builds a new list
 * container, which calls makeList() for its pages. Scrolling then arrives by two paths,
 * scrollViewDidScroll() for the main table and listDidScroll() for the lists, and both settle the
 * offsets against pinnedOffset(), the header's height. They share m_handingOver to tell their own
 * offset changes from the user's. The cell and scroll callbacks use m_container, so a reloadData()
 * with a live delegate has to come first.
 */
#include "platform/sdk/category/PagingView.h"

#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace category {

std::shared_ptr<PagingView> PagingView::create(PagingViewDelegate* delegate)
{
    auto view = std::make_shared<PagingView>(delegate);
    // Runs after construction because makeList() needs shared_from_this(), which works only once a
    // shared_ptr owns the view.
    view->reloadData();
    return view;
}

PagingView::PagingView(PagingViewDelegate* delegate)
    : m_delegate(delegate)
{
    m_mainTable = ui::TableView::create();
    m_mainTable->setIdentifier("pagingMainTable");
    m_mainTable->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    m_mainTable->allowsSelection = false;
    m_mainTable->showsVerticalScrollIndicator = false;
    // An automatic inset would shift the offsets, while the pinning arithmetic counts from 0 at
    // the top to m_headerHeight when pinned.
    m_mainTable->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    m_mainTable->setDataSource(this);
    m_mainTable->setDelegate(this);
    addSubview(m_mainTable);

    // The table's single row reuses this one cell, so the container inside it survives the table's
    // reloads.
    m_cell = std::make_shared<ui::TableViewCell>();
    m_cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void PagingView::reloadData()
{
    auto* delegate = m_delegate.get();
    if (!delegate)
        return;
    m_headerHeight = std::max(0.0, delegate->tableHeaderViewHeightInPagingView(*this));
    auto header = delegate->tableHeaderViewInPagingView(*this);
    if (header) {
        ui::Rect frame = header->frame();
        frame.size.width = bounds().width();
        frame.size.height = m_headerHeight;
        header->setFrame(frame);
    }
    m_mainTable->setTableHeaderView(header);
    m_pinHeight = std::max(0.0, delegate->heightForPinSectionHeaderInPagingView(*this));
    m_pinView = delegate->viewForPinSectionHeaderInPagingView(*this);

    const long count = std::max(0L, delegate->numberOfListsInPagingView(*this));
    if (m_container)
        m_container->removeFromSuperview();
    m_container = ListContainer::create(m_cell->contentView().bounds(), count, [this](long index) { return makeList(index); });
    m_container->setIdentifier("pagingListContainer");
    m_cell->contentView().addSubview(m_container);
    m_mainTable->reloadData();
    setNeedsLayout();
}

std::shared_ptr<ui::ViewController> PagingView::makeList(long index)
{
    auto* delegate = m_delegate.get();
    if (!delegate)
        return nullptr;
    auto list = delegate->pagingViewInitListAtIndex(*this, index);
    // A list without ListViewDelegate is still shown but takes no part in the handover; a null
    // list fails the cast and is returned as it is.
    if (auto* protocol = dynamic_cast<ListViewDelegate*>(list.get())) {
        std::weak_ptr<ui::View> self = shared_from_this();
        protocol->listViewDidScrollCallback([self, this](ui::ScrollView& scrollView) {
            if (self.lock())
                listDidScroll(scrollView);
        });
    }
    return list;
}

void PagingView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    if (m_mainTable->frame() != ui::Rect(0, 0, area.width(), area.height())) {
        m_mainTable->setFrame(ui::Rect(0, 0, area.width(), area.height()));
        if (auto& header = m_mainTable->tableHeaderView(); header && header->frame().width() != area.width()) {
            ui::Rect frame = header->frame();
            frame.size.width = area.width();
            header->setFrame(frame);
        }
        m_mainTable->reloadData();
    }
    m_mainTable->layoutIfNeeded();
}

double PagingView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // With a view 800 high, a bar of 50 and a header of 200, the row is 750 and the content 200 +
    // 50 + 750 = 1000, so the table scrolls by at most 200, which is pinnedOffset().
    return std::max(0.0, bounds().height() - m_pinHeight);
}

std::shared_ptr<ui::TableViewCell> PagingView::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    const double height = std::max(0.0, bounds().height() - m_pinHeight);
    m_cell->setFrame(ui::Rect(0, 0, bounds().width(), height));
    m_cell->contentView().setFrame(ui::Rect(0, 0, bounds().width(), height));
    const ui::Rect area(0, 0, bounds().width(), height);
    if (m_container->frame() != area) {
        m_container->setFrame(area);
        m_container->layoutIfNeeded();
    }
    // Waits for a real width before showing the first page, and leaves the user's page alone on
    // later passes.
    if (m_container->currentIndex() < 0 && area.width() > 0)
        m_container->showPage(0);
    return m_cell;
}

void PagingView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView != m_mainTable.get())
        return;
    // A list scrolled away from its top keeps the bar pinned.
    if (!m_handingOver) {
        auto* current = dynamic_cast<ListViewDelegate*>(m_container->page(m_container->currentIndex()));
        if (current && current->listScrollView().contentOffset().y > 0.5 && scrollView.contentOffset().y < pinnedOffset()) {
            m_handingOver = true;
            scrollView.setContentOffset(ui::Point(scrollView.contentOffset().x, pinnedOffset()));
            m_handingOver = false;
        }
    }
    if (auto* delegate = m_delegate.get())
        delegate->mainTableViewDidScroll(scrollView);
}

void PagingView::listDidScroll(ui::ScrollView& list)
{
    // The offsets set during a handover may be reported back here; without this check they would
    // be handed over again.
    if (m_handingOver)
        return;
    const double listY = list.contentOffset().y;
    const double mainY = m_mainTable->contentOffset().y;
    // The header still shows: the main table takes the movement until the bar is pinned.
    if (listY > 0 && mainY < pinnedOffset() - 0.5) {
        // Header 200, main table at 180, list at 30: 20 is taken, so the table ends at 200 and the
        // list keeps 10.
        const double taken = std::min(listY, pinnedOffset() - mainY);
        m_handingOver = true;
        m_mainTable->setContentOffset(ui::Point(m_mainTable->contentOffset().x, mainY + taken));
        list.setContentOffset(ui::Point(list.contentOffset().x, listY - taken));
        m_handingOver = false;
        if (auto* delegate = m_delegate.get())
            delegate->mainTableViewDidScroll(*m_mainTable);
    } else if (listY < 0 && mainY > 0.5) {
        // Back at the list's top: the movement goes on into the main table, showing the header.
        const double given = std::max(listY, -mainY);
        // Main table at 20, list at -30: given is -20, so the table ends at 0 and the list keeps
        // -10.
        m_handingOver = true;
        m_mainTable->setContentOffset(ui::Point(m_mainTable->contentOffset().x, mainY + given));
        list.setContentOffset(ui::Point(list.contentOffset().x, listY - given));
        m_handingOver = false;
        if (auto* delegate = m_delegate.get())
            delegate->mainTableViewDidScroll(*m_mainTable);
    }
}

}
