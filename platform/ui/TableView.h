#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

// Heights answered as AutomaticDimension (the default) take the table's own value.
constexpr double AutomaticDimension = -1;

class TableViewDataSource : public DelegateProtocol {
public:
    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::string titleForHeaderInSection(TableView&, long /*section*/) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, long /*section*/) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return AutomaticDimension; }
    virtual double heightForHeaderInSection(TableView&, long) { return AutomaticDimension; }
    virtual double heightForFooterInSection(TableView&, long) { return AutomaticDimension; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) { }
    virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) { }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) { }
};

enum class TableViewStyle { Plain,
    Grouped };
enum class TableViewCellSeparatorStyle { None,
    SingleLine };
enum class TableViewScrollPosition { None,
    Top,
    Middle,
    Bottom };

// A list of rows in sections, with section headers and footers and a table header and footer.
// Heights are asked for once per reload (all rows: the content size must be known); cells are
// asked for only for rows inside the visible bounds, and scrolled-out cells are reused, so a
// table of 10,000 rows builds and lays out only what is on screen.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return m_style; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return m_delegate.get(); }

    // AutomaticDimension: self-sizing rows. A row is as high as its cell's fittingHeight at the
    // table's width, measured when the cell is built for display; rows not built yet count
    // `estimatedRowHeight` (44 when that is 0). reloadData forgets every measure; a reload of rows
    // keeps each row's last measure until its cell is built again and measured, so the content on
    // screen stays in place and only the rows below a row that changed move.
    double rowHeight = 44;
    double sectionHeaderHeight;
    double sectionFooterHeight;
    double estimatedRowHeight = 0;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor;
    EdgeInsets separatorInset { 0, 15, 0, 0 };
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;

    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeader; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Reuse.
    void registerCell(const std::string& identifier, CellFactory factory);
    template <typename T>
    void registerCellClass(const std::string& identifier)
    {
        registerCell(identifier, [] { return std::static_pointer_cast<TableViewCell>(std::make_shared<T>()); });
    }
    void registerHeaderFooter(const std::string& identifier, ViewFactory factory);
    // A free cell of the identifier, or a new one from its registration, or null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The same for a row; the identifier must be registered (a new cell otherwise: a plain one,
    // with a log line, so a mistake shows rather than crashing).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<View> dequeueReusableHeaderFooterView(const std::string& identifier);

    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    // Rows the data source has gained. Rows added at the end of a section cost their own heights
    // only (the rows before them are not asked again); rows anywhere else reload the table.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void reloadSections(const std::vector<long>& sections);

    long numberOfSections();
    long numberOfRowsInSection(long section);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point contentPoint);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell of a visible row (null otherwise).
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    View* headerViewForSection(long section);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    // A tap on a row, as the user makes it: highlight, select, then the delegate's didSelect
    // (with multiple selection a tap on a selected row deselects it).
    void userSelectRow(const IndexPath& indexPath);

    // How many cells the table has made (not reused): what a test reads to see reuse at work.
    size_t cellsMade() const { return m_cellsMade; }

    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;
    void describe(ViewDescription& d) const override;

protected:
    void contentOffsetChanged() override { layoutVisible(); }
    void boundsSizeChanged() override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops; // content y of each row, plus the end
    };
    void ensureModel();
    void buildModel();
    void moveRowsBelow(const std::map<IndexPath, double>& measuredHeights);
    void layoutVisible();
    void recycle(const IndexPath& path, std::shared_ptr<TableViewCell> cell);
    double heightOfRow(const IndexPath& path);
    bool selfSizing(const IndexPath& path);
    void placeSupplementary(long section, bool header, const Rect& rect);
    bool validPath(const IndexPath& p) const;

    TableViewStyle m_style;
    DelegateRef<TableViewDataSource> m_dataSource;
    DelegateRef<TableViewDelegate> m_delegate;
    std::shared_ptr<View> m_tableHeader;
    std::shared_ptr<View> m_tableFooter;
    std::map<std::string, CellFactory> m_factories;
    std::map<std::string, ViewFactory> m_headerFactories;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_pool;
    std::map<std::string, std::vector<std::shared_ptr<View>>> m_headerPool;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<long, std::shared_ptr<View>> m_headers;
    std::map<long, std::shared_ptr<View>> m_footers;
    std::vector<Section> m_sections;
    std::vector<IndexPath> m_selected;
    bool m_modelValid = false;
    std::map<IndexPath, double> m_measured; // self-sizing rows: heights measured so far
    int m_remeasurePasses = 0;
    bool m_inLayout = false;
    double m_modelWidth = -1;
    size_t m_cellsMade = 0;
};

}
