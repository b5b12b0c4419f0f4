// The runner's commands about the session rather than one screen: wait, requests, push, open,
// log, help, quit.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"
#include "platform/sdk/wechat/WeChatApi.h"

#include <sstream>

#include "platform/core/Json.h"
#include "platform/sdk/push/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace runner {

namespace {

    // Accepts the text only when strtod reads it to the last character and the value is finite,
    // not negative and at most 366 days (31,622,400 seconds). "1.5" and "1e3" pass; "5s" stops at
    // the s and is refused. `seconds` may be overwritten even when the answer is false, so callers
    // use it only after true.
    bool parseSeconds(const std::string& text, double& seconds)
    {
        // strtod converts nothing in an empty text and leaves `end` on the terminator, so without
        // this test "" would count as a wait of 0.
        if (text.empty())
            return false;
        char* end = nullptr;
        seconds = std::strtod(text.c_str(), &end);
        return end && *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds <= 86400 * 366;
    }

    // Succeeds once the time has passed, even if replies are still in flight: letTimePass returns
    // nothing and only warns about those.
    bool waitCommand(Runner& r, const std::string& argument)
    {
        double seconds = 0;
        if (!parseSeconds(argument, seconds))
            return r.fail("wait needs a number of seconds, not \"" + argument + "\"");
        r.letTimePass(seconds);
        return true;
    }

    // Compared with std::string::size(), so it counts bytes: a Chinese character of three bytes
    // uses up three of the 200.
    constexpr size_t kShownBody = 200;

    // A request's or reply's body as one line: JSON compact, long ones shortened to their first
    // 200 characters unless `full`. `kept` is what the server recorded of a body of `size` bytes.
    std::string bodyLine(const std::string& kept, size_t size, bool full)
    {
        // Parsing and dumping again drops the sender's line breaks and indentation; what does not
        // parse stays as it came.
        auto json = core::parseJson(kept);
        // A body the server kept only the start of (over 64 KB) is no whole JSON: its start is
        // shown as it came, with its length.
        const bool cutByServer = size > kept.size();
        std::string text = json ? core::dumpJson(*json) : kept;
        if (text.empty())
            return text;
        // A body cut by the server gets its note here even when it is short. With 70000 bytes
        // received and 65536 kept, 200 bytes are shown, then "… (70000 bytes; the server kept the
        // first 65536)". A whole body of 450 bytes in compact form reports 450, the length of that
        // form and not of the original.
        if (!full && (text.size() > kShownBody || cutByServer)) {
            size_t cut = std::min(kShownBody, text.size());
            // Bytes of the form 10xxxxxx continue a character. If one of three bytes lies at 199
            // to 201, the cut moves from 200 to 199 and the character is left out whole.
            while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut; // whole UTF-8 characters only
            text = text.substr(0, cut) + "… (" + std::to_string(cutByServer ? size : text.size())
                + (cutByServer ? " bytes; the server kept the first " + std::to_string(kept.size()) + ")"
                               : " characters; requests --full shows all)");
        } else if (cutByServer) {
            text += "… (" + std::to_string(size) + " bytes; the server kept the first " + std::to_string(kept.size()) + ")";
        }
        // No line breaks either: one request a line.
        for (char& c : text)
            if (c == '\n' || c == '\t' || c == '\r')
                c = ' ';
        return text;
    }

    // Checks its words before anything else, so a mistyped option leaves the server's list as it
    // was. After that it settles, prints and clears, in that order.
    bool requestsCommand(Runner& r, const std::string& argument)
    {
        auto* server = r.embeddedServer();
        if (!server)
            return r.fail("requests lists what the embedded demo server received; this run uses " + r.options().server);
        std::string error;
        auto words = arguments::split(argument, error);
        bool full = false, replies = false;
        // When the split gives no words, the raw argument is checked as a single word, which
        // normally ends in the usage error.
        for (const auto& word : words ? *words : std::vector<std::string> { argument }) {
            if (word == "--full")
                full = true;
            else if (word == "--replies")
                replies = true;
            else
                return r.usageError("requests");
        }
        // Lets requests under way finish first, so they are in the list and their replies can be
        // shown; those outlasting the reply bound print "(none yet)".
        r.settle();
        for (auto& request : server->requests()) {
            std::string line = request.method + " " + request.path;
            if (!request.query.empty())
                line += "?" + request.query;
            // A body that is neither JSON nor cut by the server (a form, a picture) is not shown.
            const bool shown = !request.json().is_null() || request.bodySize > request.body.size();
            // The space is added only when there is a body text, so a request without one ends at
            // its path or query.
            if (std::string text = shown ? bodyLine(request.body, request.bodySize, full) : std::string(); !text.empty())
                line += " " + text;
            for (char& c : line)
                if (c == '\n' || c == '\t')
                    c = ' ';
            r.out() << terminalText(line) << "\n";
            if (!replies)
                continue;
            // The server's answer under its request: its status and body.
            std::string reply = "  reply ";
            // The order of the cases matters: no status yet, then a status without a body, then a
            // body known only by type and size, then a kept body. A picture of 5120 bytes prints
            // as "reply 200 (image/png, 5120 bytes)".
            if (request.replyStatus == 0)
                reply += "(none yet)";
            else if (request.replyBodySize == 0)
                reply += std::to_string(request.replyStatus);
            else if (request.replyBody.empty())
                reply += std::to_string(request.replyStatus) + " (" + (request.replyType.empty() ? std::string("no type") : request.replyType)
                    + ", " + std::to_string(request.replyBodySize) + " bytes)";
            else
                reply += std::to_string(request.replyStatus) + " " + bodyLine(request.replyBody, request.replyBodySize, full);
            r.out() << terminalText(reply) << "\n";
        }
        // The next `requests` starts from an empty list, so a script sees just what came since the
        // last one.
        server->clearRequests();
        return true;
    }

    // Turns each member of the object into a text in userInfo. {"a":"x","n":1} gives a = x and n =
    // 1, both as strings; nested objects arrive as their JSON text.
    bool pushCommand(Runner& r, const std::string& argument)
    {
        auto payload = core::parseJson(argument);
        if (!payload || !payload->is_object())
            return r.fail("push needs a JSON object: the notification's user info, e.g. {\"json\":\"{\\\"type\\\":1}\"}");
        push::Notification notification;
        notification.identifier = "runner";
        // Strings are taken without dumpJson, which would wrap them in quotes and escape their
        // content.
        for (auto& [key, value] : payload->items())
            notification.content.userInfo[key] = value.is_string() ? value.get<std::string>() : core::dumpJson(value);
        auto options = push::UserNotificationCenter::current().presentInForeground(notification);
        if (!options)
            return r.fail("nobody received the notification");
        // Printed before settling, so whatever the app reports while handling the notification
        // follows this line.
        r.out() << "notification presented\n";
        r.settle();
        return true;
    }

    // A URL the app does not handle is reported, but the command still succeeds, so a script goes
    // on.
    bool openCommand(Runner& r, const std::string& argument)
    {
        if (argument.empty())
            return r.usageError("open");
        bool handled = ui::Application::shared().deliverOpenURL(argument);
        r.out() << (handled ? "opened " : "not handled: ") << argument << "\n";
        r.settle();
        return true;
    }

    // WeChat answers the app's pending authorisation request: approved with a code, or turned down;
    // or the user comes back to the app without answering.
    bool wechatCommand(Runner& r, const std::string& argument)
    {
        std::istringstream in(argument);
        // `extra` exists only to notice a third word. Words not given stay empty, so "approve"
        // alone and "cancel ABC" both end in the usage error, as does an empty argument.
        std::string verb, code, extra;
        in >> verb >> code >> extra;
        if (!extra.empty() || (verb == "approve" && code.empty()) || (verb != "approve" && !code.empty())
            || (verb != "approve" && verb != "cancel" && verb != "back"))
            return r.usageError("wechat");
        auto& api = wechat::WeChatApi::shared();
        const auto& pending = api.pendingAuthRequest();
        if (!pending)
            return r.fail("no WeChat authorisation is waiting for an answer");
        if (verb == "back") {
            // The phone's round trip: the app went away to WeChat and comes back with no answer.
            api.abandonAuthRequest();
            auto& app = ui::Application::shared();
            app.enterBackground();
            app.enterForeground();
            r.out() << "back from WeChat without an answer\n";
            r.settle();
            return true;
        }
        // Both answers carry the state of the pending request and reach the app through
        // deliverOpenURL, the same way as the `open` command.
        const std::string url = verb == "approve" ? wechat::WeChatApi::authResponseURL(api.appId(), code, pending->state)
                                                  : wechat::WeChatApi::authCancelURL(api.appId(), pending->state);
        const bool handled = ui::Application::shared().deliverOpenURL(url);
        r.out() << (handled ? "WeChat answered the authorisation (" + pending->scope + ")" : std::string("the app did not take WeChat's answer"))
                << "\n";
        r.settle();
        return true;
    }

    // "on" and "off" switch the terminal output; no argument reports the present setting, with the
    // log's path if there is one.
    bool logCommand(Runner& r, const std::string& argument)
    {
        if (argument == "on" || argument == "off") {
            r.setLogOnTerminal(argument == "on");
            return true;
        }
        if (!argument.empty())
            return r.usageError("log");
        r.out() << "the app's log " << (r.logOnTerminal() ? "shows here" : "does not show here");
        if (!r.logPath().empty())
            r.out() << "; it is kept in " << r.logPath();
        r.out() << "\n";
        return true;
    }

}

// Each entry holds the name, the usage form, the help text and the handler. A handler returns
// false for failure, which stops a script unless the run is set to keep going.
void registerSessionCommands(CommandTable& table)
{
    table.add({ "wait", "wait SECONDS", "let that much time pass: replies, timers, toasts and animations run", waitCommand });
    table.add({ "requests", "requests [--full] [--replies]", "print what the embedded server received (long bodies shortened unless --full), with --replies each reply's status and body under its request, then forget it", requestsCommand });
    table.add({ "push", "push JSON", "a remote notification arrives in the foreground (JSON: its user info)", pushCommand });
    table.add({ "open", "open URL", "the system opens URL with the app", openCommand });
    table.add({ "wechat", "wechat approve CODE|cancel|back",
        "WeChat answers the app's authorisation request: approved with CODE, or turned down; back: you come back without answering",
        wechatCommand });
    table.add({ "log", "log [on|off]", "show the app's log here, or stop (it always goes to firna.log)", logCommand });
    // The text is asked for when the command runs, not when it is registered.
    table.add({ "help", "help", "this list", [](Runner& r, const std::string&) {
                   r.out() << r.commands().helpText();
                   return true;
               } });
    // Only asks for the end and returns true, so quitting counts as a success; the argument is
    // ignored.
    table.add({ "quit", "quit", "end the run (also exit; at the prompt Ctrl-D, or Ctrl-C on an empty line twice)", [](Runner& r, const std::string&) {
                   r.requestQuit();
                   return true;
               } });
    table.add({ "exit", "exit", "the same as quit", [](Runner& r, const std::string&) {
                   r.requestQuit();
                   return true;
               } });
}

}
