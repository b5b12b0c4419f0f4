// The runner's commands that look at the screen and act on it: screen, tap, type, select,
// scroll, enter, wheel, back, tab, alert, expect, expect-not, expect-class.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"
#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sight.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace runner {

namespace {

    // The search starts at `view` itself, so a caller that wants something strictly around it
    // passes the superview. A null view gives null, which lets callers pass on a failed lookup
    // unchecked.
    template <typename T>
    T* ancestorOf(ui::View* view)
    {
        for (ui::View* v = view; v; v = v->superview())
            if (auto* match = dynamic_cast<T*>(v))
                return match;
        return nullptr;
    }

    std::string describeView(const ui::View& view)
    {
        ui::Rect r = view.convertRectTo(view.bounds(), nullptr);
        char where[64];
        // Positions are rounded to whole points, and snprintf cuts the text at the buffer's size
        // instead of writing past it.
        std::snprintf(where, sizeof where, " at (%.0f, %.0f)", r.minX(), r.minY());
        return ui::Driver::name(view) + where;
    }

    // Rounds up to a tenth so that the printed wait is not shorter than the real one: 1.23 gives
    // "1.3", where plain rounding would give "1.2".
    std::string seconds(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", std::ceil(value * 10) / 10);
        return text;
    }

    // The toast or progress box on top of the window, if one is shown.
    hud::ProgressHud* shownHud(ui::Window* window)
    {
        hud::ProgressHud* found = nullptr;
        // A hidden or nearly transparent view ends its whole branch, since nothing inside it
        // shows. Each later match overwrites `found`, so the last one in subview order wins, which
        // is the one drawn on top.
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (v.isHidden() || v.alpha() < 0.01)
                return;
            if (auto* h = dynamic_cast<hud::ProgressHud*>(&v); h && h->isShown())
                found = h;
            for (auto& c : v.subviews())
                walk(*c);
        };
        if (window)
            walk(*window);
        return found;
    }

    // The titles of the buttons a person sees on `view`, in order.
    void visibleButtonTitles(ui::View& view, std::vector<std::string>& titles)
    {
        // Hidden branches are cut off here, so the note does not offer a button that nobody can
        // see.
        if (view.isHidden() || view.alpha() < 0.01)
            return;
        // The walk stops at a button whether or not it has a title. One without a title, such as
        // an icon, adds nothing to the list.
        if (auto* button = dynamic_cast<ui::Button*>(&view)) {
            if (!button->currentTitle().empty())
                titles.push_back(button->currentTitle());
            return;
        }
        for (auto& child : view.subviews())
            visibleButtonTitles(*child, titles);
    }

    // A popup over the screen (a view added to the window above the screen's own): its class and
    // what its buttons say, so a person knows what to tap to close it.
    std::string popupNote(ui::Window* window)
    {
        // With fewer than two layers there is only the screen's own view, so nothing can lie over
        // it.
        if (!window || window->subviews().size() < 2)
            return {};
        const auto& layers = window->subviews();
        // Goes from the topmost layer down and stops before the last, which is the screen's own.
        // With layers screen, A, B it looks at B, then A, and never at screen. Progress boxes are
        // skipped because coverNote deals with them first.
        for (auto it = layers.rbegin(); it + 1 != layers.rend(); ++it) {
            ui::View& top = **it;
            if (top.isHidden() || top.alpha() < 0.01 || dynamic_cast<hud::ProgressHud*>(&top))
                continue;
            // A plain holder names the first view of a class of its own inside it.
            ui::View* named = &top;
            // Steps down only while the view is a plain "View" with exactly one child that is not
            // a control. A View holding a View holding a sheet is named after the sheet; a View
            // with two children keeps the name "View".
            while (named->className() == "View" && named->subviews().size() == 1 && !dynamic_cast<ui::Control*>(named->subviews().front().get()))
                named = named->subviews().front().get();
            std::vector<std::string> titles;
            // Titles are collected from the whole layer, not from the view that was picked for its
            // name.
            visibleButtonTitles(top, titles);
            std::string buttons;
            for (const auto& title : titles)
                buttons += (buttons.empty() ? "" : ", ") + title;
            return "; the popup " + named->className() + (buttons.empty() ? std::string() : " (" + buttons + ")") + " covers it";
        }
        return {};
    }

    // Explains a touch that a toast, progress box or popup took, and when it goes.
    std::string coverNote(ui::Window* window)
    {
        // A shown progress box is blamed before any popup; popupNote is asked only when there is
        // none.
        auto* h = shownHud(window);
        if (!h)
            return popupNote(window);
        // The details text wins over the main label. When both are empty there is no wording to
        // quote, so the box is called the loading indicator.
        std::string text = h->detailsLabel().text().empty() ? h->label().text() : h->detailsLabel().text();
        std::string what = text.empty() ? "the loading indicator" : "the toast \"" + text + "\"";
        if (auto due = h->hideDueAt()) {
            // A hide time that has already passed would give a negative wait, so it is raised to
            // zero. With 1.23 seconds left the note says 1.3 both as the time left and as the wait
            // to type.
            double left = std::max(0.0, *due - core::Clock::shared().now());
            return "; " + what + " covers it and goes after " + seconds(left) + " s (wait " + seconds(left) + ")";
        }
        return "; " + what + " covers it until the work behind it ends (wait, or look at the screen)";
    }

    // After a touch: the result settles, or the failure is told, with what covers the target.
    bool acted(Runner& r, const ui::DriverResult& result)
    {
        // The note about the cover hangs on the words "is covered by" in the driver's message. If
        // that wording changes, failures are still reported, but without the note. A failed touch
        // returns without settling.
        if (!result)
            return r.fail(result.message + (result.message.find("is covered by") != std::string::npos ? coverNote(r.driver().window()) : ""));
        // Settling here means each command that ends in acted hands over to the next one after the
        // effects of its touch have been given their time.
        r.settle();
        return true;
    }

    // The views that `selector` finds, counting a control and the label inside it once.
    std::vector<ui::View*> distinctMatches(ui::Driver& driver, const std::string& selector)
    {
        auto all = driver.findAll(selector);
        std::vector<ui::View*> out;
        for (ui::View* v : all) {
            // A match that lies inside another match is dropped and the outermost one stays: a
            // button and its own label, both showing "Save", count as the button alone.
            bool inside = false;
            for (ui::View* other : all)
                if (other != v && v->isDescendantOf(*other))
                    inside = true;
            if (!inside)
                out.push_back(v);
        }
        // Of several, the ones a finger can reach (a sheet over another covers its twin).
        if (out.size() > 1) {
            // The narrower list is used only if it holds something. When no match can be reached,
            // all of them stay, so the caller can still count and list them.
            std::vector<ui::View*> reachable;
            for (ui::View* v : out)
                if (driver.isTouchable(*v))
                    reachable.push_back(v);
            if (!reachable.empty())
                out = reachable;
        }
        return out;
    }

    // "TARGET #N": the N-th of the views TARGET matches (counted from 1); N is 0 without one.
    std::pair<std::string, long> splitIndex(const std::string& argument)
    {
        std::string line = arguments::trim(argument);
        // The last " #" is taken, so "Row #1 #2" means the second view matching "Row #1".
        const size_t hash = line.rfind(" #");
        // Nothing after the mark, or more than six digits, makes the whole line the target. "Save
        // #123456" is split, "Save #1234567" is not. The cap also keeps the number well within
        // what std::stol can return.
        if (hash == std::string::npos || hash + 2 >= line.size() || line.size() - hash > 8)
            return { line, 0 };
        // A single character that is not a digit turns the split off, so "List #Save" stays one
        // target. "Save #0" does lose its suffix, but its index of 0 means the same as none.
        for (size_t i = hash + 2; i < line.size(); ++i)
            if (line[i] < '0' || line[i] > '9')
                return { line, 0 };
        std::string target = arguments::trim(line.substr(0, hash));
        if (target.empty())
            return { line, 0 };
        return { target, std::stol(line.substr(hash + 2)) };
    }

    // Works in two ways. With #N it picks from distinctMatches and taps that very view; without it
    // the selector goes to the driver's own tap, after a check that it does not fit several views.
    bool tapCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto [written, index] = splitIndex(argument);
        auto target = arguments::text(written, error);
        if (!target)
            return r.fail(error);
        if (target->empty())
            return r.usageError("tap");
        std::string selector = arguments::selector(*target);
        // The rfind call is a test for a leading "tag:". A tag without an index skips the count of
        // matches and goes straight to the driver.
        if (index > 0 || selector.rfind("tag:", 0) != 0) {
            auto matches = distinctMatches(r.driver(), selector);
            // Counted as a person reads the screen: top to bottom, then left to right.
            std::stable_sort(matches.begin(), matches.end(), [](ui::View* a, ui::View* b) {
                // Both frames are converted to the same coordinates, because positions inside
                // different parents cannot be compared. Views at the same position keep the order
                // in which they were found.
                const ui::Rect ra = a->convertRectTo(a->bounds(), nullptr), rb = b->convertRectTo(b->bounds(), nullptr);
                return ra.minY() != rb.minY() ? ra.minY() < rb.minY() : ra.minX() < rb.minX();
            });
            if (index > 0) {
                // The index counts from 1: with three matches #3 takes matches[2], and #4 fails
                // here before the list is read.
                if (static_cast<size_t>(index) > matches.size())
                    return r.fail(std::to_string(matches.size()) + (matches.size() == 1 ? " view matches " : " views match ") + *target + "; there is no #" + std::to_string(index));
                ui::View* chosen = matches[static_cast<size_t>(index) - 1];
                // The indexed path bypasses the lookup by selector, so a disabled control is
                // turned down here by name and position.
                if (auto* control = dynamic_cast<ui::Control*>(chosen); control && !control->isEnabled())
                    return r.fail("not enabled: " + describeView(*chosen));
                return acted(r, r.driver().tapView(*chosen));
            }
            // Only several matches stop the command. With none, control falls through to the
            // driver's tap, whose own message then explains the failure.
            if (matches.size() > 1) {
                std::string list;
                for (auto* v : matches)
                    list += "\n  " + describeView(*v);
                return r.fail(std::to_string(matches.size()) + " views match " + *target + "; tap one by #ID, @TAG or #N after the text (" + *target + " #2):" + list);
            }
        }
        return acted(r, r.driver().tap(selector));
    }

    // The first word is the target and all that follows is the value. An empty value is let
    // through on purpose, while an empty target is a usage error.
    bool typeCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto parts = arguments::first(argument, error);
        if (!parts)
            return r.fail(error);
        if (parts->first.empty())
            return r.usageError("type");
        auto value = arguments::text(parts->second, error);
        if (!value)
            return r.fail(error);
        return acted(r, r.driver().type(arguments::selector(parts->first), *value));
    }

    bool clearCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto target = arguments::text(argument, error);
        if (!target)
            return r.fail(error);
        if (target->empty())
            return r.usageError("clear");
        return acted(r, r.driver().clear(arguments::selector(*target)));
    }

    // Finds a cell by its text, then tells the cell's list that the user chose that row, without a
    // touch at a point. Being reachable therefore only decides which row is tried first; a covered
    // row can still be selected.
    bool selectCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto text = arguments::text(argument, error);
        if (!text)
            return r.fail(error);
        if (text->empty())
            return r.usageError("select");
        // A row a finger can reach comes first (a picker open over a list shows the same names),
        // the topmost first; then any row that shows the text. A row showing the whole text is
        // taken before one whose text holds it.
        auto found = r.driver().findAll(*text);
        // Partial matches are looked up only when no text matches whole, so a row "Home" is not
        // passed over for "Home address".
        if (found.empty())
            found = r.driver().findAllContaining(*text);
        // Reversing puts the views found last in front, and the stable partition keeps that order
        // within both groups. From a, b, c with only a reachable, the order becomes a, c, b.
        std::reverse(found.begin(), found.end());
        std::stable_partition(found.begin(), found.end(), [&](ui::View* view) { return r.driver().isTouchable(*view); });
        for (ui::View* view : found) {
            // The nearest row holding the text: a collection inside a table's row (a pager's page)
            // selects its own item, not the row around it.
            ui::View* nearest = view;
            // Climbs from the matching text to the first cell of either kind. A match outside any
            // cell, such as a title, is skipped below.
            while (nearest && !dynamic_cast<ui::TableViewCell*>(nearest) && !dynamic_cast<ui::CollectionViewCell*>(nearest))
                nearest = nearest->superview();
            if (!nearest)
                continue;
            view = nearest;
            if (auto* cell = dynamic_cast<ui::TableViewCell*>(view)) {
                // The search for the table starts above the cell. If there is no table, or the
                // table has no index path for the cell, the loop goes on to the next match instead
                // of failing.
                if (auto* table = ancestorOf<ui::TableView>(cell->superview())) {
                    if (auto indexPath = table->indexPathForCell(*cell)) {
                        table->userSelectRow(*indexPath);
                        r.settle();
                        return true;
                    }
                }
            }
            if (auto* cell = dynamic_cast<ui::CollectionViewCell*>(view)) {
                if (auto* collection = ancestorOf<ui::CollectionView>(cell->superview())) {
                    // The item is chosen by the index path the collection reports now, so a cell
                    // it no longer places is passed over.
                    if (auto indexPath = collection->indexPathForCell(*cell)) {
                        collection->userSelectItem(*indexPath);
                        r.settle();
                        return true;
                    }
                }
            }
        }
        return r.fail("no visible row shows \"" + *text + "\" (scroll LIST to \"" + *text + "\" brings it into view)");
    }

    // Whether a view inside `list` shows `text` (or a text holding it) within the list's visible part.
    bool listShows(ui::Driver& driver, ui::ScrollView& list, const std::string& text)
    {
        for (ui::View* v : driver.findAllContaining(text)) {
            // The driver searches the whole screen, so matches outside the list are dropped, and
            // so is the list itself, which would otherwise count as one of its own rows.
            if (!v->isDescendantOf(list) || v == &list)
                continue;
            // Both rectangles are in the list's own coordinates. Any overlap is enough, so a row
            // cut off at the edge counts as shown.
            ui::Rect r = v->convertRectTo(v->bounds(), &list);
            if (r.intersects(list.bounds()))
                return true;
        }
        return false;
    }

    // Reads the target, then the direction, and leaves the rest as the text for "to". Up and down
    // make a single step; "to" pages through the list until listShows finds the text.
    bool scrollCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto parts = arguments::first(argument, error);
        if (!parts)
            return r.fail(error);
        auto rest = arguments::first(parts->second, error);
        if (!rest)
            return r.fail(error);
        const std::string& target = parts->first;
        const std::string& direction = rest->first;
        if (target.empty() || (direction != "up" && direction != "down" && direction != "to"))
            return r.usageError("scroll");

        // A null result passes through ancestorOf and leaves `list` null as well. The message
        // below uses `found` to tell a view outside any list from no view at all.
        ui::View* found = r.driver().findVisible(arguments::selector(target));
        auto* list = ancestorOf<ui::ScrollView>(found);
        if (!list)
            return r.fail(found ? "no list, table or scroll view holds " + target : "no visible view matches " + target);
        // Settling and passing time can run code that takes the list off the screen. This
        // reference keeps it alive while the raw pointer is still in use.
        auto keep = list->shared_from_this();
        // Offsets and limits are read below, so the layout has to be up to date first.
        list->layoutIfNeeded();

        // A list inside a scrolling page (the circle's feeds) may hand the movement to the page.
        auto offsets = [&] {
            // Collected from the list outwards: entry 0 is the list itself, followed by the scroll
            // views around it.
            std::vector<double> ys;
            for (ui::View* v = list; v; v = v->superview())
                if (auto* scroll = dynamic_cast<ui::ScrollView*>(v))
                    ys.push_back(scroll->contentOffset().y);
            return ys;
        };
        // Drags by `dy`, lets go, settles, and tells whether anything in the chain moved by more
        // than half a point. A positive `dy` moves towards the end.
        auto step = [&](double dy) {
            const std::vector<double> before = offsets();
            list->drag(0, dy);
            list->release();
            list->layoutIfNeeded();
            r.settle();
            const std::vector<double> after = offsets();
            // The chain of parents may have changed while settling, so only the entries present in
            // both lists are compared.
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (std::abs(after[i] - before[i]) > 0.5)
                    return true;
            return false;
        };
        // A page is four fifths of the height, so neighbouring pages overlap: 600 points give
        // steps of 480. The floor of 20 keeps a very low list moving.
        double page = std::max(20.0, list->bounds().height() * 0.8);

        if (direction != "to") {
            double toTop = 0, toEnd = 0; // the list's way up and down, and that of the pages it sits in
            for (ui::View* v = list; v; v = v->superview())
                if (auto* scroll = dynamic_cast<ui::ScrollView*>(v); scroll && !scroll->pagingEnabled) {
                    // A list pulled past its limit would count as negative room and eat into that
                    // of its parents, so each share is held at zero or more.
                    toTop += std::max(0.0, scroll->contentOffset().y - scroll->minimumOffsetY());
                    toEnd += std::max(0.0, scroll->maximumOffsetY() - scroll->contentOffset().y);
                }
            // The step is cut to the room left: with a page of 480 and 100 points to the end it
            // moves 100. With no room it is zero, nothing moves, and the line below says so. That
            // still counts as success.
            double dy = direction == "down" ? std::min(page, toEnd) : -std::min(page, toTop);
            if (!step(dy))
                r.out() << (direction == "down" ? "already at the end\n" : "already at the top\n");
            return true;
        }

        auto text = arguments::text(rest->second, error);
        if (!text)
            return r.fail(error);
        if (text->empty())
            return r.usageError("scroll");
        // A row already in view ends the command before the jump to the top, so the list is not
        // moved without need.
        if (listShows(r.driver(), *list, *text))
            return true;
        // From the top down, a page at a time, as a finger would; reaching the end may load more.
        step(list->minimumOffsetY() - list->contentOffset().y);
        // The cap on turns ends the search in a list that goes on growing.
        for (int turns = 0; turns < 10000; ++turns) {
            if (listShows(r.driver(), *list, *text))
                return true;
            // Only the list's own remaining room counts here, unlike for up and down. Half a point
            // or less is taken as being at the end.
            double dy = std::min(page, list->maximumOffsetY() - list->contentOffset().y);
            if (dy <= 0.5) {
                // At the end: a list that loads more grows once its reply is in.
                double height = list->contentSize().height;
                // The height is noted before this small drag past the end, because the drag and
                // the time after it are what may bring more rows in.
                step(1);
                r.letTimePass(0.2);
                list->layoutIfNeeded();
                // Growing from 800 to 1200 points keeps the search going; staying at 800 ends it.
                if (list->contentSize().height <= height + 0.5)
                    break;
                continue;
            }
            step(dy);
        }
        // The last turn may have moved the list or changed its rows after the check at the top of
        // the loop, so there is one more look before giving up.
        if (listShows(r.driver(), *list, *text))
            return true;
        return r.fail("no row of " + target + " shows \"" + *text + "\"");
    }

    bool holdCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        // hold TARGET SECONDS: down, the time passes, up inside.
        if (auto words = arguments::split(argument, error); words && words->size() == 2) {
            // An argument of exactly two words is always read this way, so a two-word text fails
            // here on its second word instead of being searched for.
            char* end = nullptr;
            const double seconds = std::strtod((*words)[1].c_str(), &end);
            // Refuses a word with no number at its start, one with anything after the number, and
            // a negative one. Written as a negated comparison it also catches NaN, which `seconds
            // < 0` would let through.
            if (end == (*words)[1].c_str() || *end || !(seconds >= 0))
                return r.fail("hold: SECONDS is a number of seconds, not \"" + (*words)[1] + "\"");
            // If the finger could not be put down, no time passes and nothing is lifted.
            if (!acted(r, r.driver().hold(arguments::selector((*words)[0]))))
                return false;
            r.letTimePass(seconds);
            return acted(r, r.driver().lift());
        }
        auto target = arguments::text(argument, error);
        if (!target)
            return r.fail(error);
        if (target->empty())
            return r.usageError("hold");
        // Without seconds the finger stays down after the command returns, and the lift command is
        // what raises it.
        return acted(r, r.driver().hold(arguments::selector(*target)));
    }

    bool dragCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        if (words->size() < 2 || words->size() > 3)
            return r.usageError("drag");
        // DY is optional and stays 0 when left out.
        double d[2] = { 0, 0 };
        for (size_t i = 1; i < words->size(); ++i) {
            char* end = nullptr;
            d[i - 1] = std::strtod((*words)[i].c_str(), &end);
            // strtod also reads "inf" and "nan", so a finite value is asked for as well as the
            // limit of 10000 points either way. "12px" fails because reading stops at the p.
            if (!end || *end != '\0' || !std::isfinite(d[i - 1]) || std::fabs(d[i - 1]) > 10000)
                return r.usageError("drag");
        }
        return acted(r, r.driver().drag(arguments::selector((*words)[0]), ui::Point { d[0], d[1] }));
    }

    bool pinchCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        if (words->size() != 2)
            return r.usageError("pinch");
        char* end = nullptr;
        const double scale = std::strtod((*words)[1].c_str(), &end);
        // The scale may run from 0.01 to 100, both included. "1.5x" is refused because reading
        // stops before the end of the word.
        if ((*words)[1].empty() || !end || *end != '\0' || !std::isfinite(scale) || scale < 0.01 || scale > 100)
            return r.usageError("pinch");
        return acted(r, r.driver().pinch(arguments::selector((*words)[0]), scale));
    }

    bool enterCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto target = arguments::text(argument, error);
        if (!target)
            return r.fail(error);
        if (target->empty())
            return r.usageError("enter");
        // The key press goes through acted, so a search it starts gets time to settle before the
        // next command.
        return acted(r, r.driver().pressReturn(arguments::selector(*target)));
    }

    bool wheelCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        if (words->size() != 3)
            return r.usageError("wheel");
        long numbers[2] = { 0, 0 };
        for (size_t i = 1; i < 3; ++i) {
            char* end = nullptr;
            numbers[i - 1] = std::strtol((*words)[i].c_str(), &end, 10);
            // An empty word would otherwise read as row 0. A number too large for long comes back
            // as the largest long, which the upper limit then refuses.
            if (!end || *end != '\0' || (*words)[i].empty() || numbers[i - 1] < 0 || numbers[i - 1] > 100000)
                return r.usageError("wheel");
        }
        return acted(r, r.driver().selectPickerRow(arguments::selector((*words)[0]), numbers[0], numbers[1]));
    }

    bool backCommand(Runner& r, const std::string&)
    {
        // The base screen's own back button, the bar's back item, a custom left item.
        for (const char* item : { "#NBackBT", "#backBarItem", "#leftBarItem" }) {
            // The first item found decides the result: if tapping it fails, that failure is
            // reported and the others are not tried.
            if (r.driver().find(item)) {
                return acted(r, r.driver().tap(item));
            }
        }
        // Reached when none of the items is found: the screen is popped through its navigation
        // controller instead. With fewer than two screens on the stack only the root is left, and
        // that cannot be popped.
        auto* top = ui::visibleViewController();
        auto* navigation = top ? top->navigationController() : nullptr;
        if (!navigation || navigation->viewControllers().size() < 2)
            return r.fail("there is no screen to go back to");
        navigation->popViewController(true);
        r.settle();
        return true;
    }

    bool tabCommand(Runner& r, const std::string& argument)
    {
        char* end = nullptr;
        // The whole argument must be one number: "2a" leaves `end` on the a, and empty text is
        // caught on its own because it would read as 0.
        long index = std::strtol(argument.c_str(), &end, 10);
        if (argument.empty() || !end || *end != '\0' || index < 0)
            return r.usageError("tab");
        ui::Window* window = r.driver().window();
        // Only the window's root controller is looked at, so a tab controller deeper down is not
        // found.
        auto* tabs = window ? dynamic_cast<ui::TabBarController*>(window->rootViewController()) : nullptr;
        if (!tabs)
            return r.fail("the tab shell is not on screen");
        // The index is known not to be negative by now, so the cast keeps its value. With five
        // tabs, 4 is the last accepted.
        if (static_cast<size_t>(index) >= tabs->viewControllers().size())
            return r.fail("there is no tab " + argument);
        tabs->userSelectIndex(static_cast<size_t>(index));
        r.settle();
        return true;
    }

    bool alertCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto title = arguments::text(argument, error);
        if (!title)
            return r.fail(error);
        if (title->empty())
            return r.usageError("alert");
        // Does not go through acted, so a failure carries the driver's message alone, without a
        // note on what covers the screen.
        auto result = r.driver().triggerAlertAction(*title);
        if (!result)
            return r.fail(result.message);
        r.settle();
        return true;
    }

    // Each visible text is searched on its own, so words spread over two labels do not match as
    // one phrase.
    bool seesText(ui::Driver& driver, const std::string& text)
    {
        for (const auto& t : driver.visibleTexts())
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Whether a screen of class `name` (a controller) shows: its root view is seen.
    bool seesScreen(ui::Driver& driver, const std::string& name)
    {
        ui::Window* window = driver.window();
        if (!window)
            return false;
        const ui::Sight sight(*window);
        std::function<bool(ui::View&)> walk = [&](ui::View& view) {
            // A hidden, transparent or zero-sized view ends its branch. For any other reason for
            // being unseen the walk goes on, since a child may show where its parent does not.
            const ui::Unseen why = sight.of(view).why;
            if (why == ui::Unseen::Hidden || why == ui::Unseen::Transparent || why == ui::Unseen::ZeroSize)
                return false;
            // The class name has to match exactly, so a derived controller is not found under its
            // base's name, and the controller's view must itself be seen.
            if (view.viewController() && view.viewController()->className() == name && sight.sees(view))
                return true;
            for (const auto& child : view.subviews())
                if (walk(*child))
                    return true;
            return false;
        };
        return walk(*window);
    }

    // Serves expect and expect-not through `wanted`, which also picks the name for the usage
    // message. A failure of either kind prints the whole screen, so a script's output shows what
    // was there.
    bool expectCommand(Runner& r, const std::string& argument, bool wanted)
    {
        std::string error;
        auto text = arguments::text(argument, error);
        if (!text)
            return r.fail(error);
        if (text->empty())
            return r.usageError(wanted ? "expect" : "expect-not");
        // Settles before looking, so that the check does not judge a screen still in the middle of
        // a change.
        r.settle();
        bool shown = seesText(r.driver(), *text);
        // Only the missing text gets the driver's note on unseen matches, which has nothing to add
        // when the text was found.
        if (wanted && !shown)
            return r.fail("expected \"" + *text + "\" on screen" + r.driver().unseenNoteContaining(*text) + "; the screen is:\n" + terminalText(r.driver().dump()));
        if (!wanted && shown)
            return r.fail("did not expect \"" + *text + "\" on screen; the screen is:\n" + terminalText(r.driver().dump()));
        return true;
    }

}

void registerScreenCommands(CommandTable& table)
{
    // The result is that of saveStopPicture, so the command can still fail after the text has been
    // printed.
    table.add({ "screen", "screen", "print what is on screen (list rows top to bottom)", [](Runner& r, const std::string&) {
                   r.settle();
                   r.out() << terminalText(r.driver().dump());
                   return saveStopPicture(r);
               } });
    table.add({ "tap", "tap TEXT|#ID|@TAG [#N]", "tap the visible, enabled control showing TEXT (or by identifier, tag; a web page's link by its text); #N: the N-th of several that match, top first", tapCommand });
    table.add({ "type", "type TARGET VALUE",
        "type VALUE into the field TARGET (#ID, placeholder or text; \"\" types nothing), after what it holds, as a finger would",
        typeCommand });
    table.add({ "clear", "clear TARGET", "empty the field TARGET, as a held delete key does", clearCommand });
    table.add({ "select", "select TEXT", "select the table or collection row that shows TEXT (whole, else as part of its text)", selectCommand });
    table.add({ "scroll", "scroll TARGET up|down|to TEXT", "scroll the list holding TARGET a page, or until a row shows TEXT (or a text holding it)", scrollCommand });
    table.add({ "back", "back", "go back one screen", backCommand });
    table.add({ "hold", "hold TARGET [SECONDS]",
        "put a finger down on TARGET and keep it there (a long press begins after its delay; wait, then lift); with SECONDS, lift it there after that much time (a held voice message)",
        holdCommand });
    // The finger is the one put down by an earlier hold, so the command takes no target and
    // refuses any argument.
    table.add({ "lift", "lift", "lift the finger that hold put down", [](Runner& r, const std::string& a) {
                   if (!a.empty())
                       return r.usageError("lift");
                   return acted(r, r.driver().lift());
               } });
    table.add({ "drag", "drag TARGET DX [DY]", "drag from the middle of TARGET by DX (and DY) points and let go (a bottom sheet dragged down far enough closes)", dragCommand });
    table.add({ "enter", "enter TARGET", "press the return key of the field TARGET (a search field searches)", enterCommand });
    table.add({ "pinch", "pinch TARGET SCALE", "spread two fingers on TARGET to SCALE times their distance (above 1 zooms in, below 1 out; a map zooms about its middle)", pinchCommand });
    table.add({ "wheel", "wheel TARGET COMPONENT ROW", "turn wheel COMPONENT of the picker TARGET to row ROW (both counted from 0)", wheelCommand });
    table.add({ "tab", "tab N", "choose tab N of the tab shell (0 to 4)", tabCommand });
    table.add({ "alert", "alert TITLE", "tap the alert or action-sheet action TITLE", alertCommand });
    table.add({ "expect", "expect TEXT", "fail unless a text on screen holds TEXT (labels, titles, fields, placeholders)",
        [](Runner& r, const std::string& a) { return expectCommand(r, a, true); } });
    table.add({ "expect-not", "expect-not TEXT", "fail when a text on screen holds TEXT",
        [](Runner& r, const std::string& a) { return expectCommand(r, a, false); } });
    table.add({ "expect-class", "expect-class NAME", "fail unless a view or screen of class NAME is visible", [](Runner& r, const std::string& a) {
                   std::string name = arguments::trim(a);
                   if (name.empty())
                       return r.usageError("expect-class");
                   r.settle();
                   // Two lookups are needed because a controller is not a view: the selector finds
                   // views by class, and seesScreen finds controllers by the view they own.
                   if (r.driver().findVisible("class:" + name) || seesScreen(r.driver(), name))
                       return true;
                   return r.fail("expected a " + name + " on screen; the screen is:\n" + terminalText(r.driver().dump()));
               } });
}

}
