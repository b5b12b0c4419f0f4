/*
 * Draws a row of title buttons with a marker for the selected one, and a horizontal pager whose
 * pages are built when first shown, and keeps the two in step. A tap restyles the bar and then
 * makes the pager show the page. A swipe runs the other way: the scroll observer blends the titles
 * while the finger drags and makes a selection once a page comes to rest. Cells and marker take
 * their geometry from itemFrame(), which reads the current scales and selection, so those must be
 * updated first. The pager records its current page before it scrolls, which keeps the two from
 * calling each other endlessly.
 */
#include "platform/sdk/category/CategoryTitleBar.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include "platform/ui/ViewController.h"
#include <algorithm>
#include <cmath>

namespace category {

namespace {

    // A title button that stands its picture above its title when it has one.
    class TitleImageButton : public ui::Button {
    public:
        // The title is centred because its rectangle spans the whole content width, while the
        // picture above it is centred by its own frame.
        explicit TitleImageButton(ui::Rect frame)
            : ui::Button(ui::ButtonType::Custom, frame)
        {
            titleLabel().setTextAlignment(ui::TextAlignment::Center);
        }
        ui::Size imageSize { 24, 24 };
        double spacing = 2;

        ui::Rect imageRectForContentRect(const ui::Rect& content) const override
        {
            if (!currentImage())
                return ui::Button::imageRectForContentRect(content);
            // The pair is centred as one block: with a content height of 60, a 24 high picture, a
            // spacing of 2 and an 18 high title, the stack is 44, so the picture starts at 8 and
            // the title at 34.
            const double top = content.y() + (content.height() - stackHeight()) / 2;
            return ui::Rect(content.x() + (content.width() - imageSize.width) / 2, top, imageSize.width, imageSize.height);
        }
        ui::Rect titleRectForContentRect(const ui::Rect& content) const override
        {
            if (!currentImage())
                return ui::Button::titleRectForContentRect(content);
            const double top = content.y() + (content.height() - stackHeight()) / 2 + imageSize.height + spacing;
            return ui::Rect(content.x(), top, content.width(), titleHeight());
        }

    private:
        // Rounded up to a whole point so the title's rectangle is not shorter than its line.
        double titleHeight() const { return std::ceil(titleLabel().font().lineHeight()); }
        double stackHeight() const { return imageSize.height + spacing + titleHeight(); }
    };

}

// The constructor only builds the buttons and the indicator; reload() gives them their looks and
// places. Looks set on the bar after this take full effect with the next reload(), such as the one
// a selection makes.
std::shared_ptr<TitleBar> TitleBar::create(ui::Rect frame, std::vector<std::string> titles)
{
    auto bar = std::make_shared<TitleBar>(frame, std::move(titles));
    bar->reload();
    return bar;
}

TitleBar::TitleBar(ui::Rect frame, std::vector<std::string> titles)
    : ui::View(frame)
    , m_titles(std::move(titles))
{
    // An empty list of titles would otherwise divide by zero.
    const double width = m_titles.empty() ? 0 : frame.width() / static_cast<double>(m_titles.size());
    for (size_t i = 0; i < m_titles.size(); ++i) {
        auto button = std::make_shared<TitleImageButton>(ui::Rect(width * static_cast<double>(i), 0, width, frame.height()));
        button->setIdentifier("categoryTitle" + std::to_string(i));
        button->setTitle(m_titles[i]);
        // The tag carries the index that tapped() passes on as the selection, so it must match the
        // button's place in m_buttons.
        button->setTag(static_cast<int>(i));
        button->addTarget(this, &TitleBar::tapped, ui::ControlEvent::TouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    m_indicator = ui::View::create();
    m_indicator->setIdentifier("indicator");
    // Added after the buttons, so a line indicator lies above them; reload() moves it behind for
    // the background style.
    addSubview(m_indicator);
}

namespace {

    // Moves each channel linearly: t = 0 gives `from`, t = 1 gives `to`, and red going from 0.2 to
    // 1.0 stands at 0.4 for t = 0.25.
    ui::Color blend(const ui::Color& from, const ui::Color& to, double t)
    {
        return ui::Color::rgba(from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t, from.blue + (to.blue - from.blue) * t,
            from.alpha + (to.alpha - from.alpha) * t);
    }

}

// Computes a cell in one of three ways: fixed cells between two insets, equal shares of the bar,
// or packed from the left. An index outside the titles gives an empty rectangle.
ui::Rect TitleBar::itemFrame(long index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_titles.size())
        return {};
    const double height = bounds().height();
    const double count = static_cast<double>(m_titles.size());
    if (averageCellSpacingEnabled && cellWidth > 0 && contentEdgeInset >= 0) {
        // What the insets and cells leave over is split between the gaps: a 370 wide bar with
        // inset 20 and four cells of 60 leaves 90, so gaps of 30, and the last cell ends at 350. A
        // single title has no gap to divide by.
        const double spacing = count > 1 ? (bounds().width() - 2 * contentEdgeInset - count * cellWidth) / (count - 1) : 0;
        return ui::Rect(contentEdgeInset + static_cast<double>(index) * (cellWidth + spacing), 0, cellWidth, height);
    }
    if (averageCellSpacingEnabled) {
        const double width = bounds().width() / static_cast<double>(m_titles.size());
        return ui::Rect(width * static_cast<double>(index), 0, width, height);
    }
    // Packed: every title as wide as its text as it is drawn (zoomed and bold when selected) or
    // of the fixed width, spaced apart.
    auto widthOf = [&](size_t i) {
        if (cellWidth > 0)
            return cellWidth + cellWidthIncrement;
        // The scales may not be filled yet on the first placement, so a missing one counts as 1.
        const double size = titleFontSize * (i < m_scales.size() ? m_scales[i] : 1.0);
        const bool bold = static_cast<long>(i) == m_selected && selectedBold;
        return ui::TextMetrics::width(m_titles[i], bold ? ui::Font::boldSystem(size) : ui::Font::system(size)) + cellWidthIncrement;
    };
    // Each packed cell starts where the ones before it end, so zooming one title shifts all to its
    // right: with widths 40 and 50 and a spacing of 20, the third starts at 150.
    double x = cellSpacing;
    for (long i = 0; i < index; ++i)
        x += widthOf(static_cast<size_t>(i)) + cellSpacing;
    return ui::Rect(x, 0, widthOf(static_cast<size_t>(index)), height);
}

void TitleBar::placeItems()
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame(itemFrame(static_cast<long>(i)));
}

void TitleBar::layoutSubviews()
{
    ui::View::layoutSubviews();
    placeItems();
    // Uses the stored position rather than the selected index, so a layout in the middle of a
    // swipe leaves the indicator between its two titles.
    placeIndicator(m_position);
}

// Puts every title into its resting look for m_selected, undoing the partial colours and scales of
// a swipe, and snaps the indicator to the selected title.
void TitleBar::reload()
{
    placeItems();
    m_scales.assign(m_buttons.size(), 1.0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        bool selected = static_cast<long>(i) == m_selected;
        auto& b = m_buttons[i];
        b->setSelected(selected);
        // Both states are set again because scrollProgress() overwrites both with a blended
        // colour.
        b->setTitleColor(titleColor);
        b->setTitleColor(titleSelectedColor, ui::ControlState::Selected);
        if (selected && cellWidthZoomEnabled)
            m_scales[i] = cellWidthZoomScale;
        const double size = titleFontSize * m_scales[i];
        b->titleLabel().setFont(selected && selectedBold ? ui::Font::boldSystem(size) : ui::Font::system(size));
        if (i < imageNames.size()) {
            // The cast holds because the constructor fills m_buttons with TitleImageButton objects
            // only.
            auto& stacked = static_cast<TitleImageButton&>(*b);
            stacked.imageSize = imageSize;
            stacked.spacing = imageSpacing;
            b->setImage(ui::Image::named(imageNames[i]));
            // A title without a selected picture of its own keeps its ordinary one when selected.
            b->setImage(ui::Image::named(i < selectedImageNames.size() ? selectedImageNames[i] : imageNames[i]), ui::ControlState::Selected);
        }
        if (attributedTitle) {
            b->titleLabel().setNumberOfLines(2);
            b->titleLabel().setTextAlignment(ui::TextAlignment::Center);
            b->setAttributedTitle(attributedTitle(static_cast<long>(i), false));
            b->setAttributedTitle(attributedTitle(static_cast<long>(i), true), ui::ControlState::Selected);
        }
    }
    // A block behind the titles, or a line under them.
    if (indicatorStyle == IndicatorStyle::Background) {
        // Taken out and put back at index 0, so that it lies behind the buttons.
        m_indicator->removeFromSuperview();
        insertSubview(m_indicator, 0);
    }
    m_indicator->setBackgroundColor(indicatorColor);
    m_indicator->layer().cornerRadius = indicatorCornerRadius;
    placeItems(); // the selected title's cell as wide as its zoomed text
    placeIndicator(static_cast<double>(m_selected));
}

void TitleBar::placeIndicator(double position)
{
    if (m_buttons.empty() || position < 0)
        return;
    const double last = static_cast<double>(m_buttons.size() - 1);
    position = std::min(position, last);
    // Kept after the limit is applied, for layoutSubviews() to place the indicator again.
    m_position = position;
    const auto left = static_cast<long>(std::floor(position));
    const long right = std::min(left + 1, static_cast<long>(m_buttons.size()) - 1);
    const double t = position - static_cast<double>(left);
    const double middle = itemFrame(left).midX() * (1 - t) + itemFrame(right).midX() * t;
    if (indicatorStyle == IndicatorStyle::Background) {
        const double width = itemFrame(left).width() * (1 - t) + itemFrame(right).width() * t;
        const double height = backgroundIndicatorHeight > 0 ? backgroundIndicatorHeight : bounds().height();
        m_indicator->setFrame(ui::Rect(middle - width / 2, (bounds().height() - height) / 2, width, height));
        return;
    }
    m_indicator->setFrame(ui::Rect(middle - indicatorSize.width / 2, bounds().height() - indicatorSize.height, indicatorSize.width,
        indicatorSize.height));
}

void TitleBar::scrollProgress(double position)
{
    if (m_buttons.empty())
        return;
    const double last = static_cast<double>(m_buttons.size() - 1);
    position = std::clamp(position, 0.0, last);
    const auto left = static_cast<size_t>(std::floor(position));
    const size_t right = std::min(left + 1, m_buttons.size() - 1);
    const double t = position - static_cast<double>(left);
    m_scales.assign(m_buttons.size(), 1.0);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        double weight = i == left ? 1 - t : i == right && right != left ? t
                                                                        : 0; // how selected the title looks
        if (right == left && i == left)
            weight = 1;
        auto& b = m_buttons[i];
        if (titleColorGradientEnabled) {
            const ui::Color colour = blend(titleColor, titleSelectedColor, weight);
            b->setTitleColor(colour);
            // The selected button draws its selected-state colour, so without this the title being
            // left would not fade.
            b->setTitleColor(colour, ui::ControlState::Selected);
        }
        if (cellWidthZoomEnabled)
            m_scales[i] = 1 + (cellWidthZoomScale - 1) * weight;
        const double size = titleFontSize * m_scales[i];
        // Bold follows the selection, not the weight, so it moves to the new title only when that
        // one is selected.
        b->titleLabel().setFont(static_cast<long>(i) == m_selected && selectedBold ? ui::Font::boldSystem(size) : ui::Font::system(size));
    }
    placeItems(); // packed cells follow their titles' zoom
    placeIndicator(position);
}

double TitleBar::titleScale(long index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_scales.size() ? m_scales[static_cast<size_t>(index)] : 1.0;
}

// Both sides keep plain pointers and neither owns the other, so each must outlive its use by the
// other. Linking does not itself show a page.
void TitleBar::setListContainer(ListContainer* container)
{
    m_container = container;
    if (container)
        container->setTitleBar(this);
}

void TitleBar::setTitles(std::vector<std::string> titles)
{
    // Surplus texts are ignored and titles without a new text keep their old one, as the number of
    // buttons is fixed at construction.
    for (size_t i = 0; i < titles.size() && i < m_buttons.size() && i < m_titles.size(); ++i) {
        m_titles[i] = titles[i];
        m_buttons[i]->setTitle(titles[i]);
    }
    reload();
}

void TitleBar::tapped(ui::Button& button)
{
    selectItemAtIndex(button.tag());
}

// Serves taps, callers and swipes that come to rest, so didSelect hears of all three, and also of
// a title selected again. An index out of range does nothing.
void TitleBar::selectItemAtIndex(long index)
{
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return;
    // Set before reload(), which styles the titles and places the indicator by it.
    m_selected = index;
    reload();
    if (m_container)
        m_container->showPage(index);
    if (didSelect)
        didSelect(index);
}

std::shared_ptr<ListContainer> ListContainer::create(ui::Rect frame, long count, PageFactory factory)
{
    return std::make_shared<ListContainer>(frame, count, std::move(factory));
}

ListContainer::ListContainer(ui::Rect frame, long count, PageFactory factory)
    : ui::View(frame)
    , m_count(count)
    , m_factory(std::move(factory))
    , m_pages(static_cast<size_t>(std::max(0L, count)))
{
    setClipsToBounds(true);
    m_scroll = ui::ScrollView::create(ui::Rect(0, 0, frame.width(), frame.height()));
    m_scroll->setIdentifier("listContainerScroll");
    m_scroll->pagingEnabled = true;
    m_scroll->bounces = false;
    m_scroll->showsHorizontalScrollIndicator = false;
    m_scroll->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    m_scroll->setContentSize(ui::Size(frame.width() * static_cast<double>(std::max(0L, count)), frame.height()));
    m_scroll->addObserver([this](ui::ScrollView&, ui::ScrollView::Event event) { scrolled(event); });
    addSubview(m_scroll);
}

void ListContainer::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    m_scroll->setFrame(ui::Rect(0, 0, area.width(), area.height()));
    m_scroll->setContentSize(ui::Size(area.width() * static_cast<double>(std::max(0L, m_count)), area.height()));
    // Pages stand at multiples of the width, so a new width moves each one already made;
    // showPage() places the others when it makes them.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i])
            m_pages[i]->view()->setFrame(ui::Rect(area.width() * static_cast<double>(i), 0, area.width(), area.height()));
}

void ListContainer::scrolled(ui::ScrollView::Event event)
{
    const double width = m_scroll->bounds().width();
    if (width <= 0)
        return;
    // The offset in pages: 562.5 in a 375 wide view is 1.5, half way between pages 1 and 2.
    const double position = m_scroll->contentOffset().x / width;
    if (event == ui::ScrollView::Event::DidScroll && m_scroll->isDragging() && m_bar)
        m_bar->scrollProgress(position);
    if (event == ui::ScrollView::Event::DidScroll && !m_scroll->isDragging() && std::abs(position - std::round(position)) < 1e-9) {
        // Come to rest on a page: select it (the bar also shows it).
        const long index = static_cast<long>(std::round(position));
        // The page is already current, after a swipe that fell back or a scroll made by
        // showPage(), so only the bar's blended look needs to settle.
        if (index == m_current)
            return m_bar ? m_bar->scrollProgress(position) : void();
        // A linked bar calls showPage() itself when it selects. If it already stands on this
        // index, or there is no bar, the page is shown directly.
        if (m_bar && m_bar->selectedIndex() != index)
            m_bar->selectItemAtIndex(index);
        else
            showPage(index);
    }
}

// Makes the page if needed, tells the old and new pages that they disappear and appear, then
// scrolls. A factory that returns null leaves the slot empty and is asked again next time, though
// the index still becomes current.
void ListContainer::showPage(long index)
{
    if (index < 0 || index >= m_count)
        return;
    const ui::Rect area = bounds();
    auto& page = m_pages[static_cast<size_t>(index)];
    if (!page && m_factory) {
        page = m_factory(index);
        if (page)
            page->view()->setFrame(ui::Rect(area.width() * static_cast<double>(index), 0, area.width(), area.height()));
    }
    const long previous = m_current;
    // Recorded before the scroll below, so a scroll event at rest there finds the page current and
    // does not select it again.
    m_current = index;
    // The first show has no previous page (-1), and showing the same page again sends no
    // appearance calls.
    if (previous >= 0 && previous != index)
        if (auto& old = m_pages[static_cast<size_t>(previous)]) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
    // A view is added once, between the two appearance calls, and stays in the scroll view when
    // its page is left; later shows need only the calls.
    if (page && !page->view()->superview()) {
        page->beginAppearanceTransition(true, false);
        m_scroll->addSubview(page->view());
        page->endAppearanceTransition();
    } else if (page && previous != index) {
        page->beginAppearanceTransition(true, false);
        page->endAppearanceTransition();
    }
    // Within half a point the view counts as already there, as after a swipe that has come to rest
    // on this page.
    if (std::abs(m_scroll->contentOffset().x - area.width() * static_cast<double>(index)) > 0.5)
        m_scroll->setContentOffset(ui::Point(area.width() * static_cast<double>(index), 0));
}

// Null for an index out of range or a page not made yet; the container keeps ownership.
ui::ViewController* ListContainer::page(long index) const
{
    return index >= 0 && index < m_count ? m_pages[static_cast<size_t>(index)].get() : nullptr;
}

}
