/*
 * Declares a scrolling view that shows items in sections, at the places a layout object gives
 * them. The data source supplies counts, cells and header or footer views; the delegate hears
 * about selection and display and, in its flow variant, answers questions about sizes and spacing.
 * Cells are made by factories registered under an identifier, so a factory has to be registered
 * before the first dequeue that needs it. A change of the content offset leads straight to
 * layoutVisible(), and two maps hold the elements on show by index path.
 */
#pragma once

#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;
class CollectionViewLayout;

// A view the collection view reuses: a cell or a header/footer.
class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(Rect frame = {})
        : View(frame)
    {
    }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Does nothing here, so a subclass that keeps state belonging to one item overrides it to
    // clear that state before the view serves another item.
    virtual void prepareForReuse() { }

private:
    std::string m_reuseIdentifier;
};

// contentView() dereferences m_contentView without a test, so the pointer must stay non-null for
// the whole life of a cell.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {});
    View& contentView() { return *m_contentView; }
    bool isSelected() const { return m_selected; }
    // Stores the flag and asks for no layout or redraw. An override that changes the look must
    // still call this one, or isSelected() keeps its old answer.
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;

private:
    std::shared_ptr<View> m_contentView;
    bool m_selected = false;
    bool m_highlighted = false;
};

// A data source must supply the item count and the cells. The other two methods have defaults: one
// section, and no supplementary views.
class CollectionViewDataSource : public DelegateProtocol {
public:
    virtual long numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath&) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&, const std::string& /*kind*/, const IndexPath&)
    {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { }
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) { }
};

// A forward declaration is enough, since the delegate methods below take the flow layout by
// reference and never look inside it.
class CollectionViewFlowLayout;

// The flow layout's questions to the collection view's delegate; nullopt: the layout's value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    // Each question is answered on its own: a delegate may return 80 by 40 for one item and
    // nullopt for the next, which then gets the layout's itemSize. A returned zero size counts as
    // an answer, not as a missing one.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, long) { return std::nullopt; }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, long) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&, long) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewFlowLayout&, long) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewFlowLayout&, long) { return std::nullopt; }
};

// Items in sections placed by a layout object. Counts are read on every reload (the layout asks
// numberOfItemsInSection while it prepares); cells and supplementary views are built only for
// elements inside the visible bounds and reused by identifier.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    static std::shared_ptr<CollectionView> create(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    // Dereferences m_layout directly; where there may be no layout, test layoutPtr() instead.
    CollectionViewLayout& collectionViewLayout() { return *m_layout; }
    // The reference is to the member itself, so it shows the new layout after a replacement. Copy
    // the pointer to keep the old layout alive.
    const std::shared_ptr<CollectionViewLayout>& layoutPtr() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDelegate(CollectionViewDelegate* delegate);
    // The flow layout casts this pointer to CollectionViewDelegateFlowLayout at run time, so a
    // plain CollectionViewDelegate works too and simply leaves the layout's own values in force.
    CollectionViewDelegate* delegate() const { return m_delegate.get(); }

    void registerCell(const std::string& identifier, CellFactory factory);
    // T must derive from CollectionViewCell and be constructible without arguments. The static
    // cast makes no check at run time.
    template <typename T>
    void registerCellClass(const std::string& identifier)
    {
        registerCell(identifier, [] { return std::static_pointer_cast<CollectionViewCell>(std::make_shared<T>()); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& identifier, ViewFactory factory);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier, const IndexPath& indexPath);

    void reloadData();
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // The raw pointer does not keep the cell alive; ownership stays with the shared pointers held
    // by the view.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath);
    std::vector<CollectionViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForItemAtPoint(Point contentPoint);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    CollectionReusableView* supplementaryViewForElementKind(const std::string& kind, const IndexPath& indexPath);

    // Returns a copy, so a caller can loop over it while selecting or deselecting items.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return m_selected; }
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, bool animated);
    // A tap on an item, as the user makes it.
    void userSelectItem(const IndexPath& indexPath);
    // Plain fields: changing either one does not by itself touch the paths already in m_selected.
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;

    size_t cellsMade() const { return m_cellsMade; }

    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;
    void describe(ViewDescription& d) const override;

protected:
    void contentOffsetChanged() override { layoutVisible(); }
    void boundsSizeChanged() override;

private:
    // The friendship runs both ways: the layout can reach the private invalidate(), and this class
    // can set the layout's back pointer m_collectionView.
    friend class CollectionViewLayout;
    void invalidate();
    void ensurePrepared();
    void layoutVisible();
    void readCounts();

    std::shared_ptr<CollectionViewLayout> m_layout;
    DelegateRef<CollectionViewDataSource> m_dataSource;
    DelegateRef<CollectionViewDelegate> m_delegate;
    std::map<std::string, CellFactory> m_cellFactories;
    std::map<std::string, ViewFactory> m_viewFactories; // kind + "/" + identifier
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> m_cellPool;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> m_viewPool;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> m_visible;
    // The kind has to be part of the key, because the flow layout gives the header and the footer
    // of section 2 the same path { 2, 0 }.
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> m_visibleViews;
    std::vector<long> m_counts;
    // A vector keeps the order of insertion but does not refuse duplicates, so code that adds a
    // path must first check that it is absent.
    std::vector<IndexPath> m_selected;
    bool m_prepared = false;
    bool m_countsValid = false;
    bool m_inLayout = false;
    Rect m_preparedBounds;
    size_t m_cellsMade = 0;
};

}
