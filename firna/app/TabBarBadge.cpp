/*
 * Marks a tab with a small red dot, a subview of the bar that is found again by its tag, the base
 * plus the tab's index. Hiding and removing both take the dot away.
 */
#include "firna/app/TabBarBadge.h"

#include "platform/ui/TabBar.h"

#include <cmath>
#include <vector>

void showBadgeOnItemIndex(ui::TabBar& tabBar, int index)
{
    // Showing twice must not stack two dots with the same tag.
    removeBadgeOnItemIndex(tabBar, index);
    auto dot = ui::View::create();
    dot->setTag(kTabBarBadgeTagBase + index);
    dot->layer().cornerRadius = 4;
    dot->setBackgroundColor(ui::Color::rgb255(255, 0, 0));
    dot->setClipsToBounds(true);
    dot->layer().borderWidth = 0;
    dot->layer().borderColor = ui::Color::whiteColor();
    const ui::Rect bar = tabBar.frame();
    // Single precision, as the bar computes it.
    const float percentX = (static_cast<float>(index) + 0.6f) / 5.0f;
    // For tab 2 on a bar 390 wide: 2.6 / 5 = 0.52, times 390 is 202.8, rounded up to 203.
    const float x = std::ceil(percentX * static_cast<float>(bar.width()));
    const float y = std::ceil(0.12f * static_cast<float>(bar.height()));
    dot->setFrame({ x, y, 8, 8 });
    tabBar.addSubview(dot);
}

void hideBadgeOnItemIndex(ui::TabBar& tabBar, int index)
{
    removeBadgeOnItemIndex(tabBar, index);
}

void removeBadgeOnItemIndex(ui::TabBar& tabBar, int index)
{
    // Collected first, because removing a view changes the list being walked.
    std::vector<std::shared_ptr<ui::View>> doomed;
    for (auto& subview : tabBar.subviews())
        if (subview->tag() == kTabBarBadgeTagBase + index)
            doomed.push_back(subview);
    for (auto& view : doomed)
        view->removeFromSuperview();
}
