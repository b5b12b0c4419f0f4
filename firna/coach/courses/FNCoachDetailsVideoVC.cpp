/*
 * Lists a coach's videos as cards and opens a tapped one in the photo browser. takeRows passes the
 * reply's rows on to ArrList, from which the cells are filled; the tap callback gets the address
 * from the cell.
 */
#include "firna/coach/courses/FNCoachDetailsVideoVC.h"

#include "firna/coach/courses/FNCoachDetailsVideoCell.h"
#include "platform/sdk/browser/PhotoBrowser.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <string>

size_t FNCoachDetailsVideoVC::takeRows(const core::Json& list, bool replace) { return takeInto(ArrList, list, replace); }

std::shared_ptr<ui::TableViewCell> FNCoachDetailsVideoVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = makeCell<FNCoachDetailsVideoCell>(table, ArrList.at(static_cast<size_t>(path.row)));
    cell->touchVideoButtonClick = [this](const std::string& url) {
        auto browser = browser::PhotoBrowser::create({ browser::BrowserItem { url, "" } });
        browser->autoPlayCount = 1;
        // The tab's own navigation controller is tried first, then the visible screen's; the
        // window is used when there is neither.
        if (auto* navigation = navigationController() ? navigationController() : ui::visibleViewController()->navigationController())
            browser->showInView(*navigation->view());
        else
            browser->showInWindow();
    };
    return cell;
}

// Multiplying first matters, as 172 / 375 alone is an integer division giving 0. A width of 390
// gives 178.88, so 179.
double FNCoachDetailsVideoVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return std::ceil(ui::Screen::main().width * 172 / 375); }
