#pragma once

#include "firna/account/settings/FNTutorialInfoModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <vector>

#include <cstddef>
#include <functional>
#include <memory>

// What the tutorial and service-description lists share: the card table (inset 16 points from
// the sides, 67-point rows without separators, rounded, "#F6F6F6"), the empty-list view in its
// place and its height as the rows leave it. The paging is the list kit's (FNTutorialCardList).
class FNTutorialCard {
public:
    static constexpr double RowHeight = 67;
    static constexpr double InitialHeight = 400;
    // A reply with fewer rows than this ends the list; fewer rows shown in all hide the footer.
    static constexpr size_t FullReply = 10;

    // Makes the card table in `root`.
    static std::shared_ptr<ui::TableView> makeTable(ui::View& root, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate);
    // The card's top: 100 points on a phone at least 375 × 812 points, 76 otherwise.
    static double top();
    // The empty-list view in the card's place (the card itself is then 0 high), shown or hidden.
    static void showEmpty(ui::View& root, bool shown);
    // After an applied reply: the card's height (rows × 67, within the room the screen has) and
    // its rows.
    static void fitCard(ui::View& root, ui::TableView& table, size_t rowsShown);

    // A row of either list: the tutorial cell with the row's record, and `icon` in place of the
    // cell's own when one is given.
    static std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const std::vector<FNTutorialInfoModel>& rows, long row,
        const char* icon = nullptr);
    // A tap on a row: the row goes back to normal and its detail screen (of `detailType`: 1
    // tutorial, 2 service description) is pushed.
    static void openRow(ui::ViewController& screen, ui::TableView& table, const ui::IndexPath& indexPath,
        const std::vector<FNTutorialInfoModel>& rows, int detailType);
};
