/*
 * Builds the title and table shared by the home page's list panels. The title is placed first
 * because the table starts from its bottom edge; callers keep the returned views and attach their
 * own data source.
 */
#include "firna/social/friends/FNPanelList.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Screen.h"

#include <cmath>

void FNSetPanelTitle(ui::Label& title, const std::string& text, double panelWidth)
{
    title.setText(text);
    // The fitted width is what gets centred: a title 135 wide in a panel of 375 starts at x 120.
    title.sizeToFit();
    ui::Rect frame = title.frame();
    frame.origin = { (panelWidth - frame.width()) / 2, 25 };
    title.setFrame(frame);
}

FNPanelList FNBuildPanelList(ui::View& panel, const std::string& title)
{
    const ui::Rect bounds = panel.bounds();
    FNPanelList list;
    list.titleLabel = ui::Label::create();
    list.titleLabel->setIdentifier("titleLabel");
    list.titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Medium));
    list.titleLabel->setTextColor(colorWithHexString("#1D253D"));
    FNSetPanelTitle(*list.titleLabel, title, bounds.width());
    panel.addSubview(list.titleLabel);

    const double top = list.titleLabel->frame().maxY() + 25;
    list.tableView = ui::TableView::create(ui::Rect(0, top, bounds.width(), bounds.height() - top));
    list.tableView->setIdentifier("tableView");
    list.tableView->setBackgroundColor(ui::Color::whiteColor());
    list.tableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    list.tableView->setTableFooterView(ui::View::create());
    // A screen 375 wide gives 64.999875, so rows are 65 high.
    list.tableView->rowHeight = std::ceil(ui::Screen::bounds().width() * 0.173333 - 1e-9);
    panel.addSubview(list.tableView);
    return list;
}
