// The runner's commands for the messaging service: peer and im.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"
#include "platform/core/Json.h"

#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/push/UserNotificationCenter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace runner {

namespace {

    // Gives the runner two commands, peer and im, that work on the one shared IMManager. Both
    // split their argument into words and answer bad input with r.fail or r.usageError. peer acts
    // for a simulated user: it sends a message through the manager, or builds a notification and
    // presents it to the app as if in the foreground, then settles before it reports. im alone
    // prints the manager's state, with messages going through messageLine and printLatest; with
    // words it arms one failure for a later operation.
    std::string messageLine(const im::Message& m)
    {
        std::string who = m.sender;
        if (auto profile = im::IMManager::shared().userProfile(m.sender); profile && !profile->nickName.empty())
            who += " " + profile->nickName;
        return "    " + m.msgID + " " + who + ": " + (m.elemType == im::ElemType::Text ? m.text : std::string("[") + im::elemTypeName(m.elemType) + "]");
    }

    // The list is taken by value so that it can be reversed in place: its first element is printed
    // last. Sender, nickname and text come from peers, so each whole line goes through
    // terminalText.
    void printLatest(Runner& r, std::vector<im::Message> latest)
    {
        std::reverse(latest.begin(), latest.end());
        for (const auto& m : latest)
            r.out() << terminalText(messageLine(m)) << "\n";
    }

    // peer ID invite CODE PASSWORD [KM]: the push the server sends when that user invites the
    // signed-in user to a team, delivered while the app is in the foreground.
    bool peerInvite(Runner& r, const std::vector<std::string>& words)
    {
        // The words still hold the ID and "invite", so four words mean no distance and five mean
        // one. For "7 invite 1234 pw 1.5", words[0] is "7", words[2] is "1234" and words[4] is
        // "1.5".
        if (words.size() != 4 && words.size() != 5)
            return r.usageError("peer");
        const std::string& peer = words[0];
        if (!im::IMManager::shared().userProfile(peer))
            return r.fail("no simulated user " + peer);
        double distance = 0;
        if (words.size() == 5) {
            char* end = nullptr;
            distance = std::strtod(words[4].c_str(), &end);
            // The three tests refuse a word with no number at the start, a number with something
            // after it ("1.5km"), and a negative one. Writing !(distance >= 0) instead of distance
            // < 0 also refuses "nan", which strtod reads as a number.
            if (end == words[4].c_str() || *end || !(distance >= 0))
                return r.fail("peer invite: the distance is kilometres, e.g. 1.5, not \"" + words[4] + "\"");
        }
        // Code and password stay strings, so a code such as "0042" keeps its zeros. The distance
        // is a number, and 0 when no KM was given.
        nlohmann::json payload = { { "type", 1 }, { "userUid", peer }, { "code", words[2] }, { "password", words[3] }, { "distance", distance } };
        push::Notification notification;
        notification.identifier = "invite-" + peer;
        notification.content.title = "组队邀请";
        notification.content.body = "邀请您加入队伍";
        // The payload travels as one JSON text under the key "json", not as separate fields, so
        // whoever reads the notification has to parse it.
        notification.content.userInfo["json"] = core::dumpJson(payload);
        if (!push::UserNotificationCenter::current().presentInForeground(notification))
            return r.fail("nobody received the notification");
        r.settle();
        r.out() << "peer " << peer << " invited you to team " << terminalText(words[2]) << "\n";
        return true;
    }

    bool peerCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        // Two words are enough to get here, so an incomplete "7 invite" is judged by peerInvite's
        // own count and not by the rules for say.
        if (words->size() >= 2 && (*words)[1] == "invite")
            return peerInvite(r, *words);
        if (words->size() < 3 || (*words)[1] != "say")
            return r.usageError("peer");
        auto& manager = im::IMManager::shared();
        const std::string& peer = (*words)[0];
        std::string group;
        size_t textStart = 2;
        // With just three words the third is the text, even if it looks like a group: "7 say 1234"
        // sends "1234". From four words on, the third may name the destination.
        if (words->size() >= 4) {
            const std::string& word = (*words)[2];
            if (manager.groupInfo(word)) {
                group = word;
                // A word of digits that is no group ID is looked up as a team's code, and the
                // command fails when no group bears the matching name, so a mistyped code is not
                // sent as text. Other words stay part of the text, with textStart still 2.
                textStart = 3;
            } else if (word.find_first_not_of("0123456789") == std::string::npos) {
                // A team's code names the team's chat group (the app names it "CODE的队伍").
                for (const auto& g : manager.groups())
                    if (g.groupName == word + "的队伍")
                        group = g.groupID;
                if (group.empty())
                    return r.fail("peer say: no group or team " + word + " (im lists the groups; a text that begins with a number goes in quotes)");
                textStart = 3;
            }
        }
        // The quotes are gone by now, so the words are joined again with one space between them;
        // spaces inside a quoted phrase were kept by split.
        std::string text;
        for (size_t i = textStart; i < words->size(); ++i)
            text += (text.empty() ? "" : " ") + (*words)[i];
        if (!manager.peerSend(peer, group, text, &error))
            return r.fail(error);
        r.settle();
        r.out() << "peer " << peer << (group.empty() ? " wrote to you" : " wrote in " + group) << "\n";
        return true;
    }

    bool imCommand(Runner& r, const std::string& argument)
    {
        std::string error;
        auto words = arguments::split(argument, error);
        if (!words)
            return r.fail(error);
        auto& manager = im::IMManager::shared();
        if (!words->empty()) {
            if (words->size() != 2 || (*words)[0] != "fail")
                return r.usageError("im");
            auto operation = im::operationNamed((*words)[1]);
            if (!operation)
                return r.fail("im fail takes login, create, join, quit, dismiss, send or history, not \"" + (*words)[1] + "\"");
            // Nothing fails at this point: the manager is told to give this error to the next
            // operation of that kind.
            manager.failNext(*operation, im::Error { im::kErrorInjected, "injected failure" });
            r.out() << "im: the next " << im::operationName(*operation) << " fails\n";
            return true;
        }
        // An empty user means nobody is signed in. Groups are listed all the same, but the direct
        // conversations further down need a user to belong to.
        std::string user = manager.getLoginUser();
        r.out() << "im: " << (user.empty() ? "nobody signed in" : "signed in as " + user) << "\n";
        for (const auto& g : manager.groups()) {
            std::string members;
            for (const auto& m : g.members)
                members += (members.empty() ? "" : ",") + m;
            r.out() << terminalText("  group " + g.groupID + " (" + g.groupType + ") " + g.groupName + " owner " + g.owner + " members " + members) << "\n";
            // Up to three messages a group: empty user arguments with a group ID ask for the
            // group's messages, while the call for partners names both users and leaves the group
            // empty.
            printLatest(r, manager.latestMessages({}, {}, g.groupID, 3));
        }
        if (!user.empty()) {
            for (const auto& partner : manager.conversationPartners(user)) {
                r.out() << "  with " << terminalText(partner) << "\n";
                printLatest(r, manager.latestMessages(user, partner, {}, 3));
            }
        }
        return true;
    }

}

void registerIMCommands(CommandTable& table)
{
    table.add({ "peer", "peer ID say [GROUP|TEAM] TEXT | peer ID invite CODE PASSWORD [KM]",
        "the simulated user ID writes TEXT to you (or in the group GROUP, or the chat of the team with code TEAM), or invites you to the team CODE (a push, KM away)", peerCommand });
    table.add({ "im", "im [fail OPERATION]", "the messaging service: groups, members and last messages; or make the next OPERATION fail", imCommand });
}

}
