#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace category {

class ListContainer;

// A bar of tab titles with a line indicator under the selected one. Titles share the bar's width
// evenly; the selected title takes the selected colour (and bold when asked). A tap selects a
// title and tells `didSelect` (and the linked container shows that page).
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
    std::function<void(long index)> didSelect;

    const std::vector<std::string>& titles() const { return m_titles; }
    // New texts for the titles (as many as there are); the selection stays.
    void setTitles(std::vector<std::string> titles);
    long selectedIndex() const { return m_selected; }
    void selectItemAtIndex(long index);
    void setListContainer(ListContainer* container) { m_container = container; }
    // Applies the looks after they were set.
    void reload();

private:
    void tapped(ui::Button& button);
    std::vector<std::string> m_titles;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
    std::shared_ptr<ui::View> m_indicator;
    long m_selected = 0;
    ListContainer* m_container = nullptr;
};

// Pages side by side, one per index, each made when first shown (its view loaded at once).
class ListContainer : public ui::View {
public:
    using PageFactory = std::function<std::shared_ptr<ui::ViewController>(long index)>;
    ListContainer(ui::Rect frame, long count, PageFactory factory);
    static std::shared_ptr<ListContainer> create(ui::Rect frame, long count, PageFactory factory);

    void showPage(long index);
    long currentIndex() const { return m_current; }
    // The page of an index, once made.
    ui::ViewController* page(long index) const;

private:
    long m_count;
    PageFactory m_factory;
    std::vector<std::shared_ptr<ui::ViewController>> m_pages;
    long m_current = -1;
};

}
