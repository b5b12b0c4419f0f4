/*
 * Runs the app from text commands. main() reads the options, start() prepares the clock, settings,
 * server and picture loading before it launches the app, and run() passes lines to execute(),
 * which splits off the command word and either answers directly or calls a command method.
 * Commands that act on the app settle() afterwards, so the replies they caused are in before the
 * next line looks at the screen. Failures go through fail(), which prints the message and gives
 * the false that ends a script.
 */
#include "app/Runner.h"

#include "app/AppDelegate.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/RunLoop.h"
#include "core/Settings.h"
#include "devserver/DevServer.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "sdk/push/UserNotificationCenter.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/Driver.h"
#include "ui/ImageCache.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/VisibleViewController.h"
#include "ui/Window.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace runner {

namespace {

// Scripts start at the same moment every time, so what they show repeats exactly:
// 2026-01-01 08:00:00 in Beijing.
constexpr double kVirtualStart = 1767225600.0;
// Replies in flight are waited for at most this long (real seconds) at each step of a wait.
constexpr double kReplyBound = 20.0;
// Virtual time moves in steps of this size, so replies that arrive are handled at the right moment.
constexpr double kWaitStep = 0.1;

// Text made of blanks alone gives an empty string; the \r in the set lets scripts with Windows
// line ends work.
std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Splits the first word (or a "quoted phrase") from the rest of the line.
std::pair<std::string, std::string> splitFirst(const std::string& text)
{
    std::string t = trim(text);
    if (t.empty())
        return {};
    // "Phone number" 123 gives the pair Phone number and 123, without the quotes. If the closing
    // quote is missing, the text is split at the first blank like any other and keeps its opening
    // quote.
    if (t[0] == '"') {
        size_t close = t.find('"', 1);
        if (close != std::string::npos)
            return { t.substr(1, close - 1), trim(t.substr(close + 1)) };
    }
    size_t space = t.find_first_of(" \t");
    if (space == std::string::npos)
        return { t, {} };
    return { t.substr(0, space), trim(t.substr(space + 1)) };
}

// A selector as the commands take it: "#ID" by identifier, "@TAG" by tag, else by text.
std::string selectorFor(const std::string& target)
{
    // "@3" becomes "tag:3", while a lone "@" stays a text to look for. "#ID" passes through
    // unchanged.
    if (target.size() > 1 && target[0] == '@')
        return "tag:" + target.substr(1);
    return target;
}

// Accepts a number from 0 to 366 days (31622400 seconds).
bool parseSeconds(const std::string& text, double& seconds)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    // The whole text must have been read, so "5s" is refused; isfinite() turns away "inf" and
    // "nan", which strtod() accepts.
    return end && *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds <= 86400 * 366;
}

// The search starts at the view itself, so a view that is already a T is its own match; null when
// the chain ends without one.
template<typename T>
T* ancestorOf(ui::View* view)
{
    for (ui::View* v = view; v; v = v->superview())
        if (auto* match = dynamic_cast<T*>(v))
            return match;
    return nullptr;
}

const char* kHelp = R"(commands (one a line, # starts a comment):
  screen                 print what is on screen
  tap TEXT | #ID | @TAG  tap the visible, enabled control showing TEXT (or by identifier, tag)
  type TARGET VALUE      type VALUE into the field TARGET (#ID, placeholder or text; quote phrases)
  select TEXT            select the table or collection row that shows TEXT
  back                   go back one screen
  tab N                  choose tab N of the tab shell (0 to 4)
  alert TITLE            tap the alert or action-sheet action TITLE
  wait SECONDS           let that much time pass (replies in flight are let in)
  expect TEXT            fail unless TEXT is on screen
  expect-not TEXT        fail when TEXT is on screen
  requests               print what the embedded server received, then forget it
  push JSON              a remote notification arrives in the foreground (JSON: its user info)
  open URL               the system opens URL with the app
  help                   this list
  quit                   end the run)";

}

std::string usage()
{
    return "usage: firnaApp [--server URL] [--data-dir DIR] [--script FILE|-] [--real-time]\n"
           "  --server URL    the app server (scheme, host and port); without it the embedded demo server runs\n"
           "  --data-dir DIR  the app's data folder (stored keys, keychain file, caches)\n"
           "  --script FILE   run the commands of FILE (\"-\": standard input) and end\n"
           "  --real-time     use the real clock (time is virtual by default)\n";
}

// Reads from left to right and stops at the first mistake; an option given twice keeps its last
// value.
std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Moves the index on past the value, so the loop doesn't take it for an option. A missing
        // or empty value sets the error.
        auto value = [&](std::string& into) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = arguments[++i];
            return true;
        };
        if (a == "--server") {
            if (!value(options.server))
                return std::nullopt;
            if (options.server.rfind("http://", 0) != 0 && options.server.rfind("https://", 0) != 0) {
                error = "--server takes an address beginning with http:// or https://";
                return std::nullopt;
            }
            while (!options.server.empty() && options.server.back() == '/')
                options.server.pop_back();
        } else if (a == "--data-dir") {
            if (!value(options.dataDir))
                return std::nullopt;
        } else if (a == "--script") {
            if (!value(options.script))
                return std::nullopt;
            // Lets main() tell standard input asked for with "-" from no script at all.
            options.scriptGiven = true;
        } else if (a == "--real-time") {
            options.realTime = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else {
            error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    return options;
}

// Keeps references to both streams, so they must outlive the runner.
Runner::Runner(std::ostream& out, std::ostream& err)
    : m_out(out)
    , m_err(err)
{
}

Runner::~Runner()
{
    // The fetcher holds a bare pointer to the picture client, so it is taken out of the cache
    // before the client is destroyed.
    ui::ImageCache::shared().setFetcher(nullptr);
    m_imageClient.reset();
    m_driver.reset();
    if (m_server)
        m_server->stop();
}

// The order matters: clock, data folder and server address are settled before launch(), since the
// app may read them as soon as it starts.
bool Runner::start(const Options& options)
{
    m_options = options;
    // A clock installed before (a test's) is kept.
    if (!options.realTime && !core::Clock::shared().isVirtual())
        core::Clock::install(std::make_shared<core::VirtualClock>(kVirtualStart));
    // An empty option leaves the setting alone, so its default or an earlier value stays in force.
    if (!options.dataDir.empty())
        core::Settings::set("FIRNA_DATA_DIR", options.dataDir);

    if (options.server.empty()) {
        devserver::DevServer::Options serverOptions;
        serverOptions.cannedDir = devserver::DevServer::demoDir();
        m_server = std::make_unique<devserver::DevServer>(serverOptions);
        // On failure the app has not been launched, and main() ends with status 1.
        if (!m_server->start()) {
            m_err << "firnaApp: the embedded demo server could not start\n";
            return false;
        }
        m_server->installAsAppServer();
        m_out << "demo server at " << m_server->baseUrl() << "\n";
    } else {
        core::Settings::set("FIRNA_SERVER_URL", options.server);
        m_out << "app server at " << options.server << "\n";
    }

    // Against a real server the reachability state follows the machine's network interfaces;
    // the embedded server is always reachable.
    if (!options.server.empty())
        net::Reachability::shared().watchInterfaces();

    // Pictures from web addresses (avatars, covers) come over HTTP(S) into the image cache.
    m_imageClient = std::make_unique<net::HttpClient>();
    // The lambda borrows the client from m_imageClient; the destructor relies on this when it
    // clears the fetcher first.
    ui::ImageCache::shared().setFetcher([client = m_imageClient.get()](const std::string& url, std::function<void(bool, std::string)> done) {
        // Other addresses are answered at once with a failure, without a request.
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            done(false, {});
            return;
        }
        net::HttpRequest request;
        request.url = url;
        client->send(std::move(request), [done = std::move(done)](net::HttpResult result) {
            // A failed request hands on an empty body, so an error page is never taken for picture
            // data.
            done(result.ok(), result.ok() ? std::move(result.response.body) : std::string());
        });
    });

    m_driver = std::make_unique<ui::Driver>();
    ui::Application::shared().launch(std::make_shared<AppDelegate>());
    letTimePass(0.5); // the root's cross-dissolve and the first replies
    return true;
}

// Always gives false, so a command can report and end in one return statement.
bool Runner::fail(const std::string& message)
{
    m_err << "error: " << message << "\n";
    return false;
}

// Lets the main loop run until no HTTP request is active or 20 real seconds have passed, then runs
// what is still pending, such as work queued by the last reply. Reaching the limit is not reported
// as a failure.
void Runner::settle()
{
    auto& loop = core::RunLoop::main();
    loop.pumpUntil([] { return net::HttpClient::totalActiveCount() == 0; }, kReplyBound);
    loop.runPending();
}

// Moves the clock in steps and lets replies in before each one, so a timer due later in the wait
// sees what arrived earlier. A wait of 0.25 advances by 0.1, 0.1 and 0.05.
void Runner::letTimePass(double seconds)
{
    auto& loop = core::RunLoop::main();
    if (!core::Clock::shared().isVirtual()) {
        // Real time: the loop runs for that long.
        loop.pumpUntil([] { return false; }, seconds);
        settle();
        return;
    }
    double remaining = seconds;
    // The body runs at least once, so "wait 0" still settles and advances the loop by zero.
    do {
        settle();
        double step = std::min(remaining, kWaitStep);
        loop.advance(step);
        remaining -= step;
    } while (remaining > 1e-9);
    // Lets in the replies to requests that the last step started.
    settle();
}

bool Runner::execute(const std::string& rawLine)
{
    // Blank lines and comments count as success, so they don't stop a script.
    std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#')
        return true;
    // The argument is the rest of the line with any quotes still in it; commandType() is the one
    // that splits it again.
    auto [command, argument] = splitFirst(line);
    // Commands are words; a quoted first word is not a command.
    if (line[0] == '"')
        return fail("unknown command: " + line);

    if (command == "screen") {
        // Replies still in flight are let in first, so the print shows their effect.
        settle();
        m_out << m_driver->dump();
        return true;
    }
    if (command == "tap")
        return commandTap(argument);
    if (command == "type")
        return commandType(argument);
    if (command == "select")
        return commandSelect(argument);
    if (command == "back")
        return commandBack();
    if (command == "tab")
        return commandTab(argument);
    if (command == "alert") {
        if (argument.empty())
            return fail("alert needs the title of an action");
        auto result = m_driver->triggerAlertAction(argument);
        if (!result)
            return fail(result.message);
        settle();
        return true;
    }
    if (command == "wait") {
        double seconds = 0;
        if (!parseSeconds(argument, seconds))
            return fail("wait needs a number of seconds, not \"" + argument + "\"");
        letTimePass(seconds);
        return true;
    }
    if (command == "expect" || command == "expect-not") {
        if (argument.empty())
            return fail(command + " needs a text");
        settle();
        // A match in the dump counts as well as one by the driver, so part of a printed line is
        // enough.
        bool shown = m_driver->shows(argument) || m_driver->dump().find(argument) != std::string::npos;
        if (command == "expect" && !shown)
            return fail("expected \"" + argument + "\" on screen; the screen is:\n" + m_driver->dump());
        if (command == "expect-not" && shown)
            return fail("did not expect \"" + argument + "\" on screen; the screen is:\n" + m_driver->dump());
        return true;
    }
    if (command == "requests")
        return commandRequests();
    if (command == "push")
        return commandPush(argument);
    if (command == "open") {
        if (argument.empty())
            return fail("open needs a URL");
        // An address that the app doesn't handle is printed as such but is no failure, so a script
        // carries on.
        bool handled = ui::Application::shared().deliverOpenURL(argument);
        m_out << (handled ? "opened " : "not handled: ") << argument << "\n";
        settle();
        return true;
    }
    if (command == "help") {
        m_out << kHelp << "\n";
        return true;
    }
    // Only sets the flag; run() leaves its loop once this line has returned.
    if (command == "quit" || command == "exit") {
        m_quit = true;
        return true;
    }
    return fail("unknown command: " + command + " (try help)");
}

bool Runner::commandTap(const std::string& argument)
{
    if (argument.empty())
        return fail("tap needs a text, #identifier or @tag");
    auto result = m_driver->tap(selectorFor(argument));
    if (!result)
        return fail(result.message);
    settle();
    return true;
}

// Only the field needs quotes when it has blanks: the value is everything after it. With no value
// given, an empty text is typed.
bool Runner::commandType(const std::string& argument)
{
    auto [target, value] = splitFirst(argument);
    if (target.empty())
        return fail("type needs a field and a value");
    auto result = m_driver->type(selectorFor(target), value);
    if (!result)
        return fail(result.message);
    settle();
    return true;
}

// Goes through the views that show the text and selects the row around the first one that lies in
// a table or collection. Matches outside a row, such as a title with the same words, are passed
// over.
bool Runner::commandSelect(const std::string& text)
{
    if (text.empty())
        return fail("select needs the text of a row");
    for (ui::View* view : m_driver->findAll(text)) {
        if (auto* cell = ancestorOf<ui::TableViewCell>(view)) {
            // The list is looked for from the cell's superview upwards, and the cell must have an
            // index path in it; otherwise the next possibility is tried.
            if (auto* table = ancestorOf<ui::TableView>(cell->superview())) {
                if (auto indexPath = table->indexPathForCell(*cell)) {
                    table->userSelectRow(*indexPath);
                    settle();
                    return true;
                }
            }
        }
        if (auto* cell = ancestorOf<ui::CollectionViewCell>(view)) {
            if (auto* collection = ancestorOf<ui::CollectionView>(cell->superview())) {
                if (auto indexPath = collection->indexPathForCell(*cell)) {
                    collection->userSelectItem(*indexPath);
                    settle();
                    return true;
                }
            }
        }
    }
    return fail("no visible row shows \"" + text + "\"");
}

// Prefers a back control that is on screen, as tapping it also runs the screen's own handling;
// popping the navigation stack is the last resort.
bool Runner::commandBack()
{
    // The base screen's own back button, the bar's back item, a custom left item.
    for (const char* item : { "#NBackBT", "#backBarItem", "#leftBarItem" }) {
        if (m_driver->find(item)) {
            // The first control found decides: if its tap fails, the command fails and the others
            // are not tried.
            auto result = m_driver->tap(item);
            if (!result)
                return fail(result.message);
            settle();
            return true;
        }
    }
    auto* top = ui::visibleViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    // With fewer than two screens on the stack the root is showing, and there is nothing beneath
    // it.
    if (!navigation || navigation->viewControllers().size() < 2)
        return fail("there is no screen to go back to");
    navigation->popViewController(true);
    settle();
    return true;
}

bool Runner::commandTab(const std::string& argument)
{
    char* end = nullptr;
    long index = std::strtol(argument.c_str(), &end, 10);
    // For an empty text strtol() gives 0 and stops at the terminator, which would pass as tab 0,
    // so emptiness is checked separately. "2x" leaves a rest and is refused.
    if (argument.empty() || !end || *end != '\0' || index < 0)
        return fail("tab needs a tab number from 0");
    ui::Window* window = m_driver->window();
    // The root may be another kind of screen; the cast then gives null and the command fails.
    auto* tabs = window ? dynamic_cast<ui::TabBarController*>(window->rootViewController()) : nullptr;
    if (!tabs)
        return fail("the tab shell is not on screen");
    // The index is known not to be negative here, so the cast to size_t can't turn it into a huge
    // number.
    if (static_cast<size_t>(index) >= tabs->viewControllers().size())
        return fail("there is no tab " + argument);
    tabs->userSelectIndex(static_cast<size_t>(index));
    settle();
    return true;
}

// Builds the notification from the top-level keys of the object and presents it as arriving while
// the app is in front.
bool Runner::commandPush(const std::string& argument)
{
    auto payload = core::parseJson(argument);
    if (!payload || !payload->is_object())
        return fail("push needs a JSON object: the notification's user info, e.g. {\"json\":\"{\\\"type\\\":1}\"}");
    push::Notification notification;
    notification.identifier = "runner";
    // Strings are taken as they are, other values as their JSON text: {"a":"x","b":1} gives a = x
    // and b = 1. Using dump() on strings too would add quotes.
    for (auto& [key, value] : payload->items())
        notification.content.userInfo[key] = value.is_string() ? value.get<std::string>() : value.dump();
    auto options = push::UserNotificationCenter::current().presentInForeground(notification);
    if (!options)
        return fail("nobody received the notification");
    m_out << "notification presented\n";
    settle();
    return true;
}

bool Runner::commandRequests()
{
    // Without the embedded server there is no record to print.
    if (!m_server)
        return fail("requests lists what the embedded demo server received; this run uses " + m_options.server);
    // Lets requests in flight finish, so they are printed now and not left for the next call.
    settle();
    for (auto& request : m_server->requests()) {
        m_out << request.method << " " << request.path;
        if (!request.query.empty())
            m_out << "?" << request.query;
        // A request whose body reads as null is printed with its method, path and query alone.
        auto body = request.json();
        if (!body.is_null())
            m_out << " " << body.dump();
        m_out << "\n";
    }
    // Forgetting them makes the next "requests" list only what came in after this one.
    m_server->clearRequests();
    return true;
}

// Ends at the end of the input, at quit or, in a script, at the first failed line. Status 0 covers
// the first two.
int Runner::run(std::istream& in, bool interactive)
{
    std::string line;
    int lineNumber = 0;
    for (;;) {
        if (interactive) {
            m_out << "firna> " << std::flush;
        }
        if (!std::getline(in, line))
            break;
        // Counts blank and comment lines too, so the number reported matches the line in the
        // script.
        ++lineNumber;
        bool ok = execute(line);
        if (!ok && !interactive) {
            m_err << "the script stopped at line " << lineNumber << ": " << trim(line) << "\n";
            return 1;
        }
        if (m_quit)
            break;
    }
    if (interactive)
        m_out << "\n";
    return 0;
}

// Ends with 2 for a wrong command line or a script that can't be opened, with 1 when the server
// can't start or a script line fails, and otherwise with 0.
int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = parseArguments(arguments, error);
    if (!options) {
        std::cerr << "firnaApp: " << error << "\n" << usage();
        return 2;
    }
    if (options->help) {
        std::cout << usage() << kHelp << "\n";
        return 0;
    }

    Runner runner(std::cout, std::cerr);
    if (!runner.start(*options))
        return 1;

    if (options->scriptGiven && options->script != "-") {
        std::ifstream file(options->script);
        if (!file)
            return std::cerr << "firnaApp: cannot read the script " << options->script << "\n", 2;
        return runner.run(file, false);
    }
    // Input piped in without --script is treated as a script: no prompt, and the first failure
    // ends the run.
    bool interactive = !options->scriptGiven && isatty(STDIN_FILENO);
    return runner.run(std::cin, interactive);
}

}
