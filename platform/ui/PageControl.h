#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {

// A row of dots, one per page, centred in the view; the current page's dot takes its own colour.
// A single page shows no dot unless hidesForSinglePage is turned off: there is nothing to page.
class PageControl : public View {
public:
    static std::shared_ptr<PageControl> create(Rect frame = {});
    explicit PageControl(Rect frame = {});

    long numberOfPages() const { return m_pages; }
    void setNumberOfPages(long pages);
    long currentPage() const { return m_current; }
    // Clamped to the pages there are.
    void setCurrentPage(long page);
    Color pageIndicatorTintColor = Color::white(1, 0.5);
    Color currentPageIndicatorTintColor = Color::whiteColor();
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);

    void layoutSubviews() override;
    void describe(ViewDescription& d) const override;

private:
    void rebuild();
    long m_pages = 0;
    long m_current = 0;
    bool m_hidesForSinglePage = true;
};

}
