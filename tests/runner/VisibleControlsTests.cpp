// No control is invisible: at every stop of the demo tours, each visible button, label, field
// and picture that shows something (a title, a text or a picture) has more than one colour in
// its area, so white on white or green on green cannot come back unnoticed. And no two texts of
// one view (sibling labels) are drawn over each other there.
#include "../render/PictureProbes.h"
#include "AppHarness.h"

#include "firna/runner/Runner.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/NamedPictures.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Controls meant to show nothing of their own where they stand, each with its reason (none so
// far: every control of the tours shows itself).
const std::set<std::string> kMeantBlank = {};

// Stops (tour file and line) whose sibling texts are still drawn over each other, each to be
// mended on its screen and then taken off this list.
const std::set<std::string> kKnownOverlaps = {};

bool showsSomething(ui::View& view, std::string& what)
{
    if (auto* button = dynamic_cast<ui::Button*>(&view)) {
        if (!button->currentTitle().empty()) {
            what = "title \"" + button->currentTitle() + "\"";
            return true;
        }
        if (button->currentImage() || button->currentBackgroundImage()) {
            what = "picture";
            return true;
        }
        return false;
    }
    if (auto* label = dynamic_cast<ui::Label*>(&view)) {
        bool hasInk = false;
        for (const auto& line : label->displayedLines())
            hasInk = hasInk || line.find_first_not_of(" \t") != std::string::npos;
        what = "text \"" + label->text() + "\"";
        return hasInk;
    }
    if (auto* image = dynamic_cast<ui::ImageView*>(&view)) {
        what = "picture";
        return image->image() != nullptr;
    }
    return false;
}

// Colours of the area that differ from its first pixel by more than the tolerance.
bool hasTwoColours(const render::Picture& picture, const ui::Rect& area)
{
    const double s = picture.scale();
    const int x0 = std::max(0, static_cast<int>(area.x() * s)), y0 = std::max(0, static_cast<int>(area.y() * s));
    const int x1 = std::min(picture.width(), static_cast<int>(area.maxX() * s)), y1 = std::min(picture.height(), static_cast<int>(area.maxY() * s));
    if (x1 <= x0 || y1 <= y0)
        return true; // off the picture: nothing to see, nothing to blame
    const ui::Color first = picture.pixel(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (render_test::distance(picture.pixel(x, y), first) > 12)
                return true;
    return false;
}

std::vector<std::string> invisibleControls(ui::Window& window)
{
    std::vector<std::string> found;
    window.layoutIfNeeded();
    render::Picture picture = render::draw(window, 1);
    const ui::Rect screen = window.bounds();
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        if (view.isHidden() || view.alpha() < 0.05)
            return;
        std::string what;
        // The part on screen: what clipping ancestors (lists, cards) leave of it. A view partly
        // scrolled away is not judged (its ink may lie in the hidden part).
        const ui::Rect whole = view.convertRectTo(view.bounds(), nullptr);
        ui::Rect area = whole;
        for (ui::View* up = view.superview(); up; up = up->superview()) {
            if (!up->clipsToBounds())
                continue;
            const ui::Rect clip = up->convertRectTo(up->bounds(), nullptr);
            const double left = std::max(area.x(), clip.x()), top = std::max(area.y(), clip.y());
            area = ui::Rect(left, top, std::max(0.0, std::min(area.maxX(), clip.maxX()) - left), std::max(0.0, std::min(area.maxY(), clip.maxY()) - top));
        }
        const bool inside = area.width() * area.height() >= 0.9 * whole.width() * whole.height() && area.width() >= 6 && area.height() >= 6
            && area.x() >= screen.x() && area.y() >= screen.y()
            && area.maxX() <= screen.maxX() && area.maxY() <= screen.maxY();
        // What a finger at its middle reaches is the view itself, a part of it, or (for text and
        // pictures that take no touches) the view around it: nothing covers it.
        ui::View* hit = window.hitTest(ui::Point { area.midX(), area.midY() });
        const bool uncovered = hit && (hit->isDescendantOf(view) || view.isDescendantOf(*hit));
        if (inside && uncovered && !kMeantBlank.count(view.identifier()) && showsSomething(view, what) && !hasTwoColours(picture, area))
            found.push_back(view.className() + (view.identifier().empty() ? "" : "#" + view.identifier()) + " " + what);
        for (const auto& child : view.subviews())
            walk(*child);
    };
    walk(window);
    return found;
}

// The part of `view` on screen: what its clipping ancestors (lists, cards) leave of it.
ui::Rect onScreen(ui::View& view, const ui::Rect& whole)
{
    ui::Rect area = whole;
    for (ui::View* up = view.superview(); up; up = up->superview()) {
        if (!up->clipsToBounds())
            continue;
        const ui::Rect clip = up->convertRectTo(up->bounds(), nullptr);
        const double left = std::max(area.x(), clip.x()), top = std::max(area.y(), clip.y());
        area = ui::Rect(left, top, std::max(0.0, std::min(area.maxX(), clip.maxX()) - left), std::max(0.0, std::min(area.maxY(), clip.maxY()) - top));
    }
    return area;
}

// Where a label's text is drawn, in window points: its lines, as wide as the widest, centred
// in its height and placed by its alignment, as the renderer draws them. Empty when the label
// shows no ink or is not wholly on screen.
std::optional<ui::Rect> drawnText(ui::Label& label, const ui::Rect& screen)
{
    double width = 0;
    const auto lines = label.displayedLines();
    bool ink = false;
    for (const auto& line : lines) {
        width = std::max(width, ui::TextMetrics::width(line, label.font()));
        ink = ink || line.find_first_not_of(" \t") != std::string::npos;
    }
    if (!ink)
        return std::nullopt;
    const ui::Rect bounds = label.bounds();
    width = std::min(width, bounds.width());
    const double height = std::min(bounds.height(), lines.size() * label.font().lineHeight());
    double x = bounds.x();
    if (label.textAlignment() == ui::TextAlignment::Center)
        x += (bounds.width() - width) / 2;
    else if (label.textAlignment() == ui::TextAlignment::Right)
        x += bounds.width() - width;
    const ui::Rect text = label.convertRectTo(ui::Rect(x, bounds.y() + (bounds.height() - height) / 2, width, height), nullptr);
    const ui::Rect area = onScreen(label, text);
    if (area.width() < text.width() - 0.5 || area.height() < text.height() - 0.5 || area.x() < screen.x() || area.y() < screen.y()
        || area.maxX() > screen.maxX() || area.maxY() > screen.maxY())
        return std::nullopt;
    return text;
}

// Sibling labels whose drawn texts cross: more than a quarter of the lower one's line height
// and more than 2 points across (glyph boxes that merely touch are not counted).
std::vector<std::string> overlappingTexts(ui::Window& window)
{
    std::vector<std::string> found;
    window.layoutIfNeeded();
    const ui::Rect screen = window.bounds();
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        if (view.isHidden() || view.alpha() < 0.05)
            return;
        std::vector<std::pair<ui::Label*, ui::Rect>> texts;
        for (const auto& child : view.subviews()) {
            auto* label = dynamic_cast<ui::Label*>(child.get());
            if (!label || label->isHidden() || label->alpha() < 0.05)
                continue;
            if (auto rect = drawnText(*label, screen))
                texts.emplace_back(label, *rect);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const ui::Rect& a = texts[i].second;
                const ui::Rect& b = texts[j].second;
                const double across = std::min(a.maxX(), b.maxX()) - std::max(a.x(), b.x());
                const double down = std::min(a.maxY(), b.maxY()) - std::max(a.y(), b.y());
                const double line = std::min(texts[i].first->font().lineHeight(), texts[j].first->font().lineHeight());
                if (across > 2 && down > line / 4)
                    found.push_back(view.className() + ": \"" + texts[i].first->text() + "\" and \"" + texts[j].first->text() + "\"");
            }
        for (const auto& child : view.subviews())
            walk(*child);
    };
    walk(window);
    return found;
}

void playTour(const std::string& file)
{
    testing_support::AppHarness app;
    // The tours are written for the runner's clock: 2026-01-01 08:00 Beijing time.
    app.time.clock().set(1767225600);
    render::installNamedPictureSizes();
    render::installHtmlPages();
    std::ostringstream out, err;
    runner::Runner r(out, err);
    ASSERT_TRUE(r.start(runner::Options {})) << err.str();
    std::ifstream in(devserver::DevServer::demoDir() + "/" + file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ASSERT_TRUE(r.execute(line)) << file << ":" << number << ": " << line << "\n"
                                     << err.str();
        if (line != "screen")
            continue;
        for (const auto& control : invisibleControls(*ui::Application::shared().keyWindow()))
            ADD_FAILURE() << file << ":" << number << ": " << control << " draws nothing that can be seen";
        for (const auto& pair : overlappingTexts(*ui::Application::shared().keyWindow()))
            if (!kKnownOverlaps.count(file + ":" + std::to_string(number)))
                ADD_FAILURE() << file << ":" << number << ": " << pair << " are drawn over each other";
    }
    r.shutdown();
}

// The check itself: texts of one view drawn over each other are found, texts beside each other
// (or whose frames overlap only where no text is drawn) are not.
TEST(VisibleControls, SiblingTextsDrawnOverEachOtherAreFound)
{
    struct Case {
        const char* name;
        ui::Rect second;
        ui::TextAlignment alignment;
        bool overlaps;
    } cases[] = {
        { "same place", ui::Rect(10, 10, 200, 20), ui::TextAlignment::Left, true },
        { "half a line lower", ui::Rect(10, 20, 200, 20), ui::TextAlignment::Left, true },
        { "the next line", ui::Rect(10, 32, 200, 20), ui::TextAlignment::Left, false },
        { "same frame, text at the right end", ui::Rect(10, 10, 300, 20), ui::TextAlignment::Right, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = ui::Window::create(ui::Rect(0, 0, 375, 667));
        auto card = ui::View::create(ui::Rect(0, 0, 375, 100));
        auto first = ui::Label::create(ui::Rect(10, 10, 300, 20));
        first->setText("随机匹配的一对一队伍");
        first->setFont(ui::Font::system(13));
        auto second = ui::Label::create(c.second);
        second->setText("创建于 2026-01-01");
        second->setFont(ui::Font::system(13));
        second->setTextAlignment(c.alignment);
        card->addSubview(first);
        card->addSubview(second);
        window->addSubview(card);
        EXPECT_EQ(overlappingTexts(*window).size(), c.overlaps ? 1u : 0u);
    }
}

TEST(VisibleControls, EveryControlOfTheTourShowsItself) { playTour("tour.txt"); }

TEST(VisibleControls, EveryControlOfTheTalentTourShowsItself) { playTour("talent-tour.txt"); }

TEST(VisibleControls, EveryControlOfTheScreensTourShowsItself) { playTour("screens-tour.txt"); }

}
