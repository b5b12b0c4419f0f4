#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class FNBaseViewController;
namespace ui {
class TabBarController;
}

// Tab 1 ("组队") always holds one root screen: a new team page while the user is in a team, a new
// team lobby otherwise. Every switch replaces the tab's whole navigation stack with the new screen;
// whether it animates is the caller's choice. Nothing happens when `shell` is null or has no tab 1.
void FNSetTeamTabRoot(ui::TabBarController* shell, bool inTeam, bool animated);

// Joins the team chat group `groupId` (no join message). A failed join is told on the key
// window ("加入队伍聊天失败") and logged.
void FNJoinTeamChat(const std::string& groupId);

// The bound helmet's number, or "" while no helmet (or one without a number) is known.
std::string FNBoundHelmetNumber();

// Joins the team `code` with its `password` and the bound helmet, for `screen` (a screen of tab
// 1). On success: `joined` (when set), the notification "centralManagerCreateGroupUpdate", a
// new team page as the tab's root (animated), then the team chat join. Another status is toasted
// on the screen; a transport failure shows the join failure popup.
void FNJoinTeam(const std::shared_ptr<FNBaseViewController>& screen, const std::string& code, const std::string& password,
    std::function<void()> joined = {});

// How far forming a team got once the team exists on the server: its code, and the id of its
// chat group once the messaging service made one.
struct FNTeamFormation {
    std::string teamCode;
    std::optional<std::string> groupId;
};

// Goes on forming the team for `screen` (a screen of tab 1) from where `formation` stands: makes
// the team's chat group unless it exists (type "Meeting", named "%@的队伍" with the code), then
// stores the group's id with the team ("helmetTeam/setTeamIm"). The group's id is written into
// `formation` as soon as it is known, so a later call goes on from the step that failed. When
// the id is stored: `formed` (the screen forgets the formation), "centralManagerCreateGroupUpdate"
// and a new team page as the tab's root (animated). A refused group shows `retryText` on the
// screen; a refused or failed store is toasted.
void FNFormTeamChat(const std::shared_ptr<FNBaseViewController>& screen, const std::shared_ptr<FNTeamFormation>& formation,
    const std::string& retryText, std::function<void()> formed);
