#pragma once

// The tab shell's red dot on a tab item, as a screen inside the shell asks for it.
class TabBadges {
public:
    virtual ~TabBadges() = default;
    virtual void hideBadgeOnItemIndex(int index) = 0;
};
