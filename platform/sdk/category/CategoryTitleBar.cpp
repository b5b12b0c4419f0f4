#include "platform/sdk/category/CategoryTitleBar.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace category {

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
    const double width = m_titles.empty() ? 0 : frame.width() / static_cast<double>(m_titles.size());
    for (size_t i = 0; i < m_titles.size(); ++i) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width * static_cast<double>(i), 0, width, frame.height()));
        button->setTitle(m_titles[i]);
        button->setTag(static_cast<int>(i));
        button->addTarget(this, &TitleBar::tapped, ui::ControlEvent::TouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
    }
    m_indicator = ui::View::create();
    m_indicator->setIdentifier("indicator");
    addSubview(m_indicator);
}

void TitleBar::reload()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        bool selected = static_cast<long>(i) == m_selected;
        auto& b = m_buttons[i];
        b->setSelected(selected);
        b->setTitleColor(titleColor);
        b->setTitleColor(titleSelectedColor, ui::ControlState::Selected);
        b->titleLabel().setFont(selected && selectedBold ? ui::Font::boldSystem(titleFontSize) : ui::Font::system(titleFontSize));
    }
    m_indicator->setBackgroundColor(indicatorColor);
    m_indicator->layer().cornerRadius = indicatorCornerRadius;
    if (m_selected >= 0 && m_selected < static_cast<long>(m_buttons.size())) {
        ui::Rect b = m_buttons[static_cast<size_t>(m_selected)]->frame();
        m_indicator->setFrame(ui::Rect(b.midX() - indicatorSize.width / 2, bounds().height() - indicatorSize.height, indicatorSize.width,
            indicatorSize.height));
    }
}

void TitleBar::setTitles(std::vector<std::string> titles)
{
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

void TitleBar::selectItemAtIndex(long index)
{
    if (index < 0 || index >= static_cast<long>(m_buttons.size()))
        return;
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
}

void ListContainer::showPage(long index)
{
    if (index < 0 || index >= m_count)
        return;
    auto& page = m_pages[static_cast<size_t>(index)];
    if (!page && m_factory) {
        page = m_factory(index);
        if (page)
            page->view()->setFrame(bounds());
    }
    if (m_current >= 0 && m_current != index)
        if (auto& old = m_pages[static_cast<size_t>(m_current)]) {
            old->beginAppearanceTransition(false, false);
            old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        }
    m_current = index;
    if (page && !page->view()->superview()) {
        page->beginAppearanceTransition(true, false);
        addSubview(page->view());
        page->endAppearanceTransition();
    }
}

ui::ViewController* ListContainer::page(long index) const
{
    return index >= 0 && index < m_count ? m_pages[static_cast<size_t>(index)].get() : nullptr;
}

}
