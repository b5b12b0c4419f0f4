#pragma once

// The tab bar's badge category: a small red dot on a tab item.
namespace ui {
class TabBar;
}

// The dot's tag is 888 plus the item index.
inline constexpr int kTabBarBadgeTagBase = 888;

// Shows the dot on item `index` (never twice): 8 × 8 points, red, round, on the bar itself, with
// its top-left corner at x = ceil(W × (index + 0.6) / 5), y = ceil(H × 0.12) for a bar W × H.
void showBadgeOnItemIndex(ui::TabBar& tabBar, int index);
// Removes it (nothing happens when none is shown).
void hideBadgeOnItemIndex(ui::TabBar& tabBar, int index);
// Removes every direct subview of the bar tagged 888 plus `index`.
void removeBadgeOnItemIndex(ui::TabBar& tabBar, int index);
