/*
 * Holds the stateless parts of the card lists: making the table, showing the empty view, sizing
 * the card, filling cells and opening a row. The caller owns the rows and the table and passes
 * them in on each call. The table and the empty view both start from top(), which keeps them in
 * the same place, and fitCard uses it again to work out the room left below.
 */
#include "firna/account/settings/FNTutorialCard.h"
#include "firna/account/settings/FNToturialDetailController.h"
#include "firna/account/settings/FNTutorialCell.h"
#include "firna/common/DeviceUtils.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

const char* const kEmptyViewName = "noDataView";

}

double FNTutorialCard::top()
{
    const ui::ScreenMetrics& screen = ui::Screen::main();
    // Both sides must reach the limit: 375 × 812 gives 100, while 414 × 736 and 360 × 800 give 76.
    return screen.width >= 375 && screen.height >= 812 ? 100 : 76;
}

std::shared_ptr<ui::TableView> FNTutorialCard::makeTable(ui::View& root, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate)
{
    const double width = root.bounds().width();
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
    return table;
}

// The view is looked up by its identifier, so repeated calls share one instance. It is made the
// first time it has to be shown; a call to hide it before that does nothing.
void FNTutorialCard::showEmpty(ui::View& root, bool shown)
{
    auto* empty = dynamic_cast<LPNoDataView*>(root.viewWithIdentifier(kEmptyViewName));
    if (shown && !empty) {
        auto view = LPNoDataView::create(ui::Rect(16, top(), root.bounds().width() - 32, InitialHeight));
        view->setIdentifier(kEmptyViewName);
        root.addSubview(view);
        empty = view.get();
    }
    if (empty)
        empty->setHidden(!shown);
}

void FNTutorialCard::fitCard(ui::View& root, ui::TableView& table, size_t rowsShown)
{
    // Rows × 67, but never beyond the screen: a longer list scrolls inside its card.
    const double room = std::max(0.0, root.bounds().height() - top() - DeviceUtils::vg_safeDistanceBottom() - 16);
    // For example, with a root 812 high, a top of 100 and a bottom safe distance of 34, the room
    // is 662. Nine rows need 603 and fit, while ten need 670 and are cut to 662. No rows give
    // height 0, and the lower bound on the room keeps the height from going negative.
    const double height = std::min(static_cast<double>(rowsShown) * RowHeight, room);
    ui::Rect frame = table.frame();
    table.setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), height));
    table.reloadData();
}

std::shared_ptr<ui::TableViewCell> FNTutorialCard::cellForRow(ui::TableView& table, const std::vector<FNTutorialInfoModel>& rows, long row,
    const char* icon)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNTutorialCell>(table);
    if (icon)
        cell->iconImg->setImage(ui::Image::named(icon));
    // An index outside the rows still gets a cell, just without a record set on it.
    if (row >= 0 && row < static_cast<long>(rows.size()))
        cell->setModel(rows[static_cast<size_t>(row)]);
    return cell;
}

void FNTutorialCard::openRow(ui::ViewController& screen, ui::TableView& table, const ui::IndexPath& indexPath,
    const std::vector<FNTutorialInfoModel>& rows, int detailType)
{
    // Deselecting comes before the range check, so the highlight goes away even when no screen
    // opens.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(rows.size()))
        return;
    auto detail = std::make_shared<FNToturialDetailController>();
    detail->type = detailType;
    // The record is copied, so a later refresh of the list does not touch the open detail screen.
    // Type and record are set before the push because the detail screen reads them as its view
    // loads.
    detail->model = rows[static_cast<size_t>(indexPath.row)];
    if (auto* navigation = screen.navigationController())
        navigation->pushViewController(detail, true);
}
