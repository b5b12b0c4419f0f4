#pragma once

namespace ui {
class TabBarController;
}

// Tab 1 ("组队") always holds one root screen: a new team page while the user is in a team, a new
// team lobby otherwise. Every switch replaces the tab's whole navigation stack with the new screen;
// whether it animates is the caller's choice. Nothing happens when `shell` is null or has no tab 1.
void FNSetTeamTabRoot(ui::TabBarController* shell, bool inTeam, bool animated);
