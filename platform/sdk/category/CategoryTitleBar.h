#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace category {

class ListContainer;

// A bar of tab titles with a line indicator under the selected one. Titles share the bar's width
// evenly, or, with `averageCellSpacingEnabled` off, are packed from the left: each as wide as its
// text plus `cellWidthIncrement`, `cellSpacing` before each and after the last. The selected
// title takes the selected colour (and bold when asked). A tap selects a
// title and tells `didSelect` (and the linked container shows that page). While the linked
// container is swiped between two pages, their titles blend from one colour to the other and,
// with `cellWidthZoomEnabled`, the leaving title shrinks as the coming one grows to
// `cellWidthZoomScale`; the indicator follows the finger.
class TitleBar : public ui::View {
public:
    static std::shared_ptr<TitleBar> create(ui::Rect frame, std::vector<std::string> titles);
    TitleBar(ui::Rect frame, std::vector<std::string> titles);

    ui::Color titleColor = ui::Color::black();
    ui::Color titleSelectedColor = ui::Color::black();
    double titleFontSize = 15;
    bool selectedBold = true;
    ui::Color indicatorColor = ui::Color::black();
    ui::Size indicatorSize { 15, 4 };
    double indicatorCornerRadius = 2;
    bool titleColorGradientEnabled = true;
    bool cellWidthZoomEnabled = false;
    double cellWidthZoomScale = 1.1;
    bool averageCellSpacingEnabled = true;
    double cellSpacing = 20;
    double cellWidthIncrement = 0;
    // Packed titles of one fixed width (0: each as wide as its text).
    double cellWidth = 0;
    // Titles drawn from attributed texts (two lines allowed), one for each look; the plain
    // colours and font then play no part.
    std::function<ui::AttributedString(long index, bool selected)> attributedTitle;
    // The selected title is marked by a line under it, or by a rounded block behind it (as wide
    // as the title, `backgroundIndicatorHeight` high, centred in the bar, `indicatorCornerRadius`).
    // Titles with pictures: the picture of each index (`imageSize`, centred above its title
    // `imageSpacing` apart, the pair centred in the bar), and another for the selected title.
    // Names of the app's images; an empty list draws titles alone.
    std::vector<std::string> imageNames;
    std::vector<std::string> selectedImageNames;
    ui::Size imageSize { 24, 24 };
    double imageSpacing = 2;
    // With `averageCellSpacingEnabled` and a fixed `cellWidth`: the first title starts this far in
    // from the left edge, the last ends as far from the right one, and the rest of the width is
    // spread between the titles (negative: titles share the bar's width, the default).
    double contentEdgeInset = -1;
    enum class IndicatorStyle { Line,
        Background };
    IndicatorStyle indicatorStyle = IndicatorStyle::Line;
    double backgroundIndicatorHeight = 0;
    std::function<void(long index)> didSelect;

    const std::vector<std::string>& titles() const { return m_titles; }
    // New texts for the titles (as many as there are); the selection stays.
    void setTitles(std::vector<std::string> titles);
    long selectedIndex() const { return m_selected; }
    void selectItemAtIndex(long index);
    // Links the container both ways: its swipes move this bar, this bar's taps show its pages.
    void setListContainer(ListContainer* container);
    // The container's position in pages (1.5: half way from page 1 to page 2).
    void scrollProgress(double position);
    // The scale a title is drawn at (1 unless zoomed).
    double titleScale(long index) const;
    // Applies the looks after they were set.
    void reload();
    // Where the title of an index sits in the bar.
    ui::Rect itemFrame(long index) const;
    void layoutSubviews() override;

private:
    void tapped(ui::Button& button);
    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
    std::shared_ptr<ui::View> m_indicator;
    void placeIndicator(double position);
    void placeItems();
    long m_selected = 0;
    double m_position = 0; // where the indicator stands, in titles
    ListContainer* m_container = nullptr;
    std::vector<double> m_scales;
};

// What a page of a paging view offers (the circle's feeds): its view, the scroll view that
// scrolls its content, and a callback for that scroll view's scrolling.
class ListViewDelegate {
public:
    virtual ~ListViewDelegate() = default;
    virtual ui::View& listView() = 0;
    virtual ui::ScrollView& listScrollView() = 0;
    virtual void listViewDidScrollCallback(std::function<void(ui::ScrollView&)> callback) = 0;
};

// Pages side by side in a horizontal paging scroll view, one per index, each made when first
// shown (its view loaded at once). A swipe that comes to rest on another page selects it, through
// the linked title bar when there is one; with swiping off only the bar changes pages.
class ListContainer : public ui::View {
public:
    using PageFactory = std::function<std::shared_ptr<ui::ViewController>(long index)>;
    ListContainer(ui::Rect frame, long count, PageFactory factory);
    static std::shared_ptr<ListContainer> create(ui::Rect frame, long count, PageFactory factory);

    void showPage(long index);
    long currentIndex() const { return m_current; }
    // The page of an index, once made.
    ui::ViewController* page(long index) const;
    ui::ScrollView& scrollView() { return *m_scroll; }
    void setTitleBar(TitleBar* bar) { m_bar = bar; }
    void setScrollEnabled(bool enabled) { m_scroll->scrollEnabled = enabled; }
    bool scrollEnabled() const { return m_scroll->scrollEnabled; }

    void layoutSubviews() override;

private:
    void scrolled(ui::ScrollView::Event event);
    long m_count;
    PageFactory m_factory;
    std::vector<std::shared_ptr<ui::ViewController>> m_pages;
    long m_current = -1;
    std::shared_ptr<ui::ScrollView> m_scroll;
    TitleBar* m_bar = nullptr;
};

}
