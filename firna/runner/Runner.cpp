#include "firna/runner/Runner.h"
#include "firna/runner/RunnerPrompt.h"
#include "firna/runner/RunnerStart.h"
#include "platform/render/NamedPictures.h"

#include "firna/app/AppDelegate.h"
#include "firna/net/NetRequestManager.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/render/DesktopWindow.h"
#include "platform/render/HtmlPage.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonFileStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/DemoServer.h"
#include "tools/devserver/DevServer.h"
#include <algorithm>
#include <exception>

#include <readline/history.h>
#include <readline/readline.h>

#include <fcntl.h>
#include <getopt.h>
#include <netdb.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>

namespace runner {

namespace {

    constexpr const char* kLogFileName = "firna.log";
    constexpr const char* kHistoryFileName = "runner_history";

}

// The app's log: always into its file in the data folder (private to the user, mode 0600); on
// the terminal too when asked. At kLogFileLimit bytes the file becomes "<name>.1" (one old file
// is kept, an older one goes) and a new one is begun.
struct Runner::LogFile {
    static constexpr long kLogFileLimit = 8L * 1024 * 1024;

    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    long size = 0;
    std::ostream* terminal = nullptr;
    bool onTerminal = false;
    core::LogSink previous;

    ~LogFile()
    {
        if (file)
            std::fclose(file);
    }
    // Opens (appending) `at` as the log; false when it cannot be written.
    bool open(const std::string& at)
    {
        path = at;
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::fchmod(fd, 0600); // a log left by an earlier build may be readable by others
        file = ::fdopen(fd, "a");
        if (!file) {
            ::close(fd);
            return false;
        }
        struct stat st { };
        size = ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
        return true;
    }
    void rotate()
    {
        std::fclose(file);
        file = nullptr;
        std::rename(path.c_str(), (path + ".1").c_str());
        open(path);
        size = 0;
    }
    void write(const std::string& line)
    {
        std::lock_guard lock(mutex);
        if (file) {
            if (size + static_cast<long>(line.size()) + 1 > kLogFileLimit && size > 0)
                rotate();
        }
        if (file) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fflush(file);
            size += static_cast<long>(line.size()) + 1;
        }
        if ((onTerminal || !file) && terminal)
            *terminal << line << "\n"
                      << std::flush;
    }
};

// The program's own source defines the commit it was built from; programs without it (the
// tests) say "unknown".
__attribute__((weak)) const char* buildCommit() { return "unknown"; }

std::string versionText()
{
    std::string version = core::Settings::value("FIRNA_APP_VERSION");
    return "firnaApp " + (version.empty() ? std::string("(no version)") : version) + " (commit " + buildCommit() + ")";
}

std::string usage()
{
    // 80 columns at most: a terminal's width.
    return "usage: firnaApp [--server URL] [--data-dir DIR] [--fresh-demo] [--script FILE|-]\n"
           "                [--keep-going] [--real-time] [--verbose|-v] [--shots DIR]\n"
           "                [--quiet] [--window [--exit]] [--version] [--help|-h]\n"
           "  --server URL    the app server (scheme, host and port); without it the\n"
           "                  embedded demo server runs\n"
           "  --data-dir DIR  the app's data folder (stored keys, keychain file, caches, the\n"
           "                  app's log); the embedded demo server keeps its state there too\n"
           "                  (posts, likes, comments, teams, sessions ...); without it, the\n"
           "                  default data folder ($XDG_DATA_HOME/firna) keeps them\n"
           "  --fresh-demo    the demo server forgets what it kept in the data folder and\n"
           "                  starts from the demo files\n"
           "  --script FILE   run the commands of FILE (\"-\": standard input) and end; the\n"
           "                  first failing line stops it (exit status 1)\n"
           "  --keep-going    a failing line of the script is reported and the script goes\n"
           "                  on (exit status 1)\n"
           "  --real-time     use the real clock (time is virtual by default: it moves only\n"
           "                  with wait)\n"
           "  --verbose, -v   show the app's log on the terminal too (it always goes to\n"
           "                  firna.log, in the data folder named with --data-dir or else in\n"
           "                  $XDG_STATE_HOME/firna)\n"
           "  --shots DIR     every screen command also writes a picture of the screen into\n"
           "                  DIR (01-NAME.png, 02-...)\n"
           "  --quiet         a script prints one line per stop (each screen command: the\n"
           "                  screen's class and the checks made there) and a summary at its\n"
           "                  end instead of what each command prints; errors are printed as\n"
           "                  always\n"
           "  --window        show the phone's screen in a desktop window as well: a click\n"
           "                  taps, a drag scrolls, keys type into the focused field, Esc\n"
           "                  goes back; after a script the window stays open for you\n"
           "  --exit          with --window and --script: end the run (and close the window)\n"
           "                  with the script\n"
           "  --version       print the app's version and the commit it was built from, and\n"
           "                  end\n"
           "  --help, -h      print this and the runner's commands, and end\n"
           "An option's value follows it (--server URL) or is joined to it with =\n"
           "(--server=URL). The program's own notes (where its log goes, which server\n"
           "answers) go to standard error, so standard output holds what the commands print.\n";
}

namespace {

    // The program's options, as getopt_long reads them (usage() says what each does).
    enum : int { kOptionServer = 1000,
        kOptionDataDir,
        kOptionScript,
        kOptionShots,
        kOptionWindow,
        kOptionExit,
        kOptionKeepGoing,
        kOptionRealTime,
        kOptionQuiet,
        kOptionVersion,
        kOptionFreshDemo };
    const struct option kLongOptions[] = {
        { "server", required_argument, nullptr, kOptionServer },
        { "data-dir", required_argument, nullptr, kOptionDataDir },
        { "fresh-demo", no_argument, nullptr, kOptionFreshDemo },
        { "script", required_argument, nullptr, kOptionScript },
        { "shots", required_argument, nullptr, kOptionShots },
        { "window", no_argument, nullptr, kOptionWindow },
        { "exit", no_argument, nullptr, kOptionExit },
        { "keep-going", no_argument, nullptr, kOptionKeepGoing },
        { "real-time", no_argument, nullptr, kOptionRealTime },
        { "quiet", no_argument, nullptr, kOptionQuiet },
        { "verbose", no_argument, nullptr, 'v' },
        { "help", no_argument, nullptr, 'h' },
        { "version", no_argument, nullptr, kOptionVersion },
        { nullptr, 0, nullptr, 0 },
    };
}

std::vector<std::string> optionNames()
{
    std::vector<std::string> names;
    for (const auto& o : kLongOptions)
        if (o.name)
            names.push_back(std::string("--") + o.name);
    return names;
}

std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error)
{
    // getopt_long works on a C argument vector and keeps its place in globals: it starts afresh
    // each call (optind 0) and says nothing itself (opterr 0, ':' first for a missing value).
    std::vector<std::string> storage;
    storage.reserve(arguments.size() + 1);
    storage.push_back("firnaApp");
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());
    static std::mutex parsing;
    std::lock_guard lock(parsing);
    optind = 0;
    opterr = 0;

    Options options;
    auto named = [&](const char* name, const char* value, std::string& into) {
        if (!value || !*value) {
            error = std::string("--") + name + " needs a value";
            return false;
        }
        into = value;
        return true;
    };
    for (;;) {
        int index = -1;
        const int c = ::getopt_long(argc, argv.data(), "+:vh", kLongOptions, &index);
        if (c == -1)
            break;
        switch (c) {
        case kOptionServer:
            if (!named("server", optarg, options.server))
                return std::nullopt;
            if (options.server.rfind("http://", 0) != 0 && options.server.rfind("https://", 0) != 0) {
                error = "--server takes an address beginning with http:// or https://";
                return std::nullopt;
            }
            while (!options.server.empty() && options.server.back() == '/')
                options.server.pop_back();
            break;
        case kOptionDataDir:
            if (!named("data-dir", optarg, options.dataDir))
                return std::nullopt;
            break;
        case kOptionFreshDemo:
            options.freshDemo = true;
            break;
        case kOptionScript:
            if (!named("script", optarg, options.script))
                return std::nullopt;
            options.scriptGiven = true;
            break;
        case kOptionShots:
            if (!named("shots", optarg, options.shotsDir))
                return std::nullopt;
            break;
        case kOptionWindow:
            options.window = true;
            break;
        case kOptionExit:
            options.exitAfterScript = true;
            break;
        case kOptionKeepGoing:
            options.keepGoing = true;
            break;
        case kOptionRealTime:
            options.realTime = true;
            break;
        case kOptionQuiet:
            options.quiet = true;
            break;
        case kOptionVersion:
            options.version = true;
            break;
        case 'v':
            options.verbose = true;
            break;
        case 'h':
            options.help = true;
            break;
        case ':': {
            // A value-taking option at the end of the line.
            std::string name = argv[optind - 1];
            error = name.substr(0, name.find('=')) + " needs a value";
            return std::nullopt;
        }
        default: {
            // An unknown option, or a value given to one that takes none (--window=yes).
            std::string name = argv[optind - 1];
            if (optopt != 0 && name.rfind("--", 0) != 0)
                name = std::string("-") + static_cast<char>(optopt);
            error = "unknown option: " + name;
            return std::nullopt;
        }
        }
    }
    if (optind < argc) {
        // The program takes options only; a word without dashes is an argument it has no use for.
        error = std::string("unexpected argument: ") + argv[optind] + " (the program takes options only)";
        return std::nullopt;
    }
    if (options.exitAfterScript && !(options.window && options.scriptGiven)) {
        error = "--exit goes with --window and --script";
        return std::nullopt;
    }
    return options;
}

std::string probeServer(const std::string& url, double seconds)
{
    const bool tls = url.rfind("https://", 0) == 0;
    std::string rest = url.substr(tls ? 8 : 7);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos)
        rest = rest.substr(at + 1);
    std::string host = rest, port = tls ? "443" : "80";
    if (!rest.empty() && rest[0] == '[') { // [::1]:8080
        const size_t close = rest.find(']');
        host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':')
            port = rest.substr(close + 2);
    } else if (auto colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.empty())
        return "has no host name";
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int e = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0)
        return "has a name that is not known: " + host + " (" + ::gai_strerror(e) + ")";
    std::string problem = "cannot be reached";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p { fd, POLLOUT, 0 };
                const int ready = ::poll(&p, 1, static_cast<int>(seconds * 1000));
                socklen_t length = sizeof error;
                if (ready <= 0)
                    error = ETIMEDOUT;
                else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        ::close(fd);
        if (error == 0) {
            ::freeaddrinfo(found);
            return {};
        }
        if (error == ECONNREFUSED)
            problem = "refused the connection on port " + port;
        else if (error == ETIMEDOUT) {
            char text[64];
            std::snprintf(text, sizeof text, "did not answer within %g s", seconds);
            problem = text;
        } else
            problem = std::string("cannot be reached: ") + std::strerror(error);
    }
    ::freeaddrinfo(found);
    return problem;
}

std::string checkDataFolder(const std::string& path, const std::string& what)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return what + " " + path + " is not a folder";
    } else if (errno != ENOENT) {
        return what + " " + path + " cannot be used: " + std::strerror(errno);
    } else if (!storage::AppFolders::makeDirectories(path)) {
        return what + " " + path + " cannot be created: " + std::strerror(errno);
    }
    // Writing is the proof: permissions, read-only mounts and full disks all show here.
    std::string probe = path + "/.firna-write-check-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return what + " " + path + " cannot be written: " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Takes the data folder's lock (an advisory lock on DIR/.firna-lock, held while `fd` is open);
// empty when taken, else why not. A lock left by a killed run goes with its process.
static std::string lockDataFolder(const std::string& path, int& fd)
{
    if (fd >= 0)
        return {}; // this runner holds it already
    const std::string lockFile = path + "/.firna-lock";
    const int opened = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (opened < 0)
        return "the data folder " + path + " cannot be locked: " + std::strerror(errno);
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(opened);
        if (error == EWOULDBLOCK)
            return "the data folder " + path + " is in use by another firnaApp; close that one first, or name another folder with --data-dir";
        return "the data folder " + path + " cannot be locked: " + std::strerror(error);
    }
    fd = opened;
    return {};
}

std::string checkScript(const std::string& path)
{
    if (path == "-")
        return {};
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return "cannot read the script " + path + ": " + std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "the script " + path + " is a folder, not a file of commands";
    if (::access(path.c_str(), R_OK) != 0)
        return "cannot read the script " + path + ": " + std::strerror(errno);
    return {};
}

Runner::Runner(std::ostream& out, std::ostream& err)
    : m_out(out)
    , m_err(err)
{
    registerScreenCommands(m_commands);
    registerSessionCommands(m_commands);
    registerRadioCommands(m_commands);
    registerLocationCommands(m_commands);
    registerCameraCommands(m_commands);
    registerIMCommands(m_commands);
    registerPictureCommands(m_commands);
}

Runner::~Runner() { shutdown(); }

void Runner::shutdown()
{
    m_window.reset();
    if (m_started) {
        m_started = false;
        // Screens (and the timers, observers and requests they hold) go while the run loop,
        // the clock and the server they talk to are still there.
        ui::Application::reset();
        core::RunLoop::main().runPending();
    }
    ui::ImageCache::shared().setFetcher(nullptr);
    m_imageClient.reset();
    m_driver.reset();
    m_demo.reset(); // stops the server and forgets the settings it made
    // The chats' writes end before the folder is let go; a fresh service keeps nothing.
    if (im::IMManager::shared().isKeeping())
        im::IMManager::install(nullptr);
    if (m_log) {
        core::setLogSink(std::move(m_log->previous));
        m_log.reset();
    }
    if (m_folderLock >= 0) {
        ::close(m_folderLock); // and with it the lock
        m_folderLock = -1;
    }
}

bool Runner::start(const Options& options)
{
    m_options = options;
    m_quiet = options.quiet && options.scriptGiven && !options.window;
    installRunClock(options.realTime);

    std::string dataDir = options.dataDir.empty() ? storage::AppFolders::dataDirectory() : options.dataDir;
    if (std::string problem = checkDataFolder(dataDir); !problem.empty()) {
        m_err << "firnaApp: " << problem << "\n"
              << std::flush;
        return false;
    }
    // One run at a time on a data folder: two would overwrite each other's stores and demo
    // state, and take each other's live recording for one left by a kill.
    if (std::string problem = lockDataFolder(dataDir, m_folderLock); !problem.empty()) {
        m_err << "firnaApp: " << problem << "\n"
              << std::flush;
        return false;
    }
    if (!options.shotsDir.empty()) {
        if (std::string problem = checkDataFolder(options.shotsDir, "the pictures' folder"); !problem.empty()) {
            m_err << "firnaApp: --shots: " << problem << "\n"
                  << std::flush;
            return false;
        }
    }
    if (!options.dataDir.empty())
        core::Settings::set("FIRNA_DATA_DIR", options.dataDir);
    // A fresh radio: powered on, no devices, its frame times counting from now.
    resetRadioCommands();
    ble::SimulatedRadio::reset();
    // No positions until gps says where the phone is; the location permission from its settings.
    loc::PositionSource::reset();
    loc::LocationManager::resetAuthorization();
    media::ScreenRecorder::reset();

    openLog(dataDir);
    if (!startServer(dataDir))
        return false;
    startMessaging(m_demo.get(), m_err);
    keepMessaging(dataDir, options.freshDemo, m_err);
    loadPlaces(m_err);
    // Against a real server the reachability state follows the machine's network interfaces;
    // the embedded server is always reachable.
    if (!options.server.empty())
        net::Reachability::shared().watchInterfaces();
    m_imageClient = installImageFetcher();

    m_driver = std::make_unique<ui::Driver>();
    m_started = true;
    ui::Application::shared().launch(std::make_shared<AppDelegate>());
    letTimePass(0.5); // the root's cross-dissolve and the first replies
    // Kept demo state that this start set aside is shown once on screen as well, over the app,
    // which goes on beneath it.
    if (m_demo) {
        if (const std::string notice = m_demo->setAsideNotice(); !notice.empty()) {
            core::logLine("demo server: " + notice);
            if (ui::Window* window = ui::Application::shared().keyWindow()) {
                auto toast = hud::ProgressHud::showText(*window, notice, 4);
                toast->setUserInteractionEnabled(false);
                noticeToasts();
            }
        }
    }
    // What the stores found in the data folder (damaged or unreadable files) is said at once.
    for (const auto& problem : storage::storeProblems())
        m_err << "firnaApp: warning: " << problem << "\n";
    m_out << std::flush;
    return true;
}

// The app's log goes where the system keeps a program's state, or into a data folder that was
// named; to the terminal when neither can be written.
void Runner::openLog(const std::string& dataDir)
{
    m_log = std::make_shared<LogFile>();
    m_log->terminal = &m_err;
    m_log->onTerminal = m_options.verbose;
    m_logPath = (m_options.dataDir.empty() ? storage::AppFolders::stateDirectory() : dataDir) + "/" + kLogFileName;
    if (!m_log->open(m_logPath)) {
        m_err << "firnaApp: the log file " << m_logPath << " cannot be written (" << std::strerror(errno)
              << "); the log goes to the terminal\n";
        m_logPath.clear();
    }
    m_log->previous = core::setLogSink([log = m_log](const std::string& line) { log->write(line); });
    if (!m_logPath.empty() && !m_options.verbose)
        note("app log: " + m_logPath + " (--verbose or `log on` shows it here)");
}

// The app server named by --server, or the embedded demo server (keeping its state in the data
// folder when one was named). False when the demo server cannot start.
bool Runner::startServer(const std::string& dataDir)
{
    if (!m_options.server.empty()) {
        core::Settings::set("FIRNA_SERVER_URL", m_options.server);
        note("app server at " + m_options.server);
        // Said at once: the app itself shows only its network texts for each failed request
        // ("当前网络请求超时,请稍候再试" while the phone is online).
        if (std::string problem = probeServer(m_options.server); !problem.empty())
            m_err << "firnaApp: the app server at " << m_options.server << " " << problem
                  << "; the app's requests fail (\"" << NetRequestManager::kTimeoutText << "\") until it answers\n"
                  << std::flush;
        return true;
    }
    // The demo data is the program's own (FIRNA_DEMO_DIR, or share/firna/demo beside its bin/):
    // without it there is no demo to serve.
    if (devserver::DevServer::demoDir().empty()) {
        m_err << "firnaApp: the demo data is missing: there is no folder " << core::programFolder()
              << "/../share/firna/demo (install the program again, or name the folder with FIRNA_DEMO_DIR)\n"
              << std::flush;
        return false;
    }
    devserver::DemoServer::Options demo;
    demo.dataDir = dataDir;
    // The data folder in use keeps the demo's state, named or the default one: what a run shows
    // is there at the next start.
    demo.keepState = true;
    demo.fresh = m_options.freshDemo;
    std::vector<std::string> notes;
    m_demo = devserver::DemoServer::start(demo, &notes);
    // Said on the terminal and kept in the app's log.
    for (const auto& note : notes) {
        m_err << "firnaApp: " << note << "\n";
        core::logLine("firnaApp: " + note);
    }
    if (!m_demo) {
        m_err << "firnaApp: the embedded demo server could not start\n"
              << std::flush;
        return false;
    }
    stockDemoAlbum(devserver::DevServer::demoDir());
    note("demo server at " + m_demo->baseUrl());
    return true;
}

void Runner::note(const std::string& text)
{
    if (!m_quiet)
        m_err << text << "\n"
              << std::flush;
}

devserver::DevServer* Runner::embeddedServer() const { return m_demo ? &m_demo->server() : nullptr; }

void Runner::setLogOnTerminal(bool on)
{
    if (!m_log)
        return;
    std::lock_guard lock(m_log->mutex);
    m_log->onTerminal = on;
}

bool Runner::logOnTerminal() const
{
    if (!m_log)
        return false;
    std::lock_guard lock(m_log->mutex);
    return m_log->onTerminal;
}

bool Runner::fail(const std::string& message)
{
    // The stop the failure belongs to is said before it.
    sayStop();
    m_err << "error: " << message << "\n"
          << std::flush;
    return false;
}

bool Runner::usageError(const std::string& command)
{
    const Command* c = m_commands.find(command);
    return fail("usage: " + (c ? c->synopsis : command));
}

// The app waiting for WeChat is said once a request, with how to answer.
void Runner::noticeWeChat()
{
    const auto& pending = wechat::WeChatApi::shared().pendingAuthRequest();
    const std::string state = pending ? pending->state : std::string();
    if (!state.empty() && state != m_announcedWeChat)
        out() << "wechat: authorisation asked; answer with \"wechat approve CODE\" or \"wechat cancel\"\n";
    m_announcedWeChat = state;
}

// A toast that shows for a second inside a `wait` is heard too: every settle looks.
void Runner::noticeToasts()
{
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    std::map<const void*, std::string> shown;
    std::function<void(ui::View&)> visit = [&](ui::View& view) {
        if (view.isHidden() || view.alpha() <= 0.01)
            return;
        if (auto* hud = dynamic_cast<hud::ProgressHud*>(&view)) {
            std::string text = hud->label().text();
            const std::string& details = hud->detailsLabel().text();
            if (!details.empty())
                text += (text.empty() ? "" : " ") + details;
            if (!text.empty())
                shown[hud] = text;
            return;
        }
        for (const auto& child : view.subviews())
            visit(*child);
    };
    visit(*window);
    for (const auto& [hud, text] : shown) {
        auto before = m_toastTexts.find(hud);
        if (before == m_toastTexts.end() || before->second != text)
            m_toasts.push_back(text);
    }
    m_toastTexts = std::move(shown);
}

std::vector<std::string> Runner::takeToasts()
{
    std::vector<std::string> toasts;
    toasts.swap(m_toasts);
    return toasts;
}

bool Runner::execute(const std::string& rawLine)
{
    std::string line = arguments::trim(rawLine);
    if (line.empty() || line[0] == '#')
        return true;
    // Commands are words; a quoted first word is not a command.
    if (line[0] == '"')
        return fail("unknown command: " + line + " (try help)");
    size_t space = line.find_first_of(" \t");
    std::string name = line.substr(0, space);
    std::string argument = space == std::string::npos ? std::string() : arguments::trim(line.substr(space + 1));
    const Command* command = m_commands.find(name);
    if (!command)
        return fail("unknown command: " + name + " (try help)");
    // A command that throws (outside text a library refuses) fails its line; the app goes on.
    bool ok = false;
    try {
        ok = command->handler(*this, argument);
    } catch (const std::exception& error) {
        ok = fail(name + " failed: " + error.what());
    }
    // What the app said on the way: a refused action is never silent.
    noticeToasts();
    for (const auto& toast : takeToasts())
        out() << "toast: " << terminalText(toast) << "\n";
    noticeWeChat();
    if (m_quiet)
        noteQuietStop(name, argument, ok);
    m_out << std::flush;
    return ok;
}

void Runner::noteQuietStop(const std::string& name, const std::string& argument, bool ok)
{
    if (!ok)
        return;
    if (name == "screen") {
        sayStop();
        Stop stop;
        auto* top = ui::visibleViewController();
        stop.screenClass = top ? top->className() : std::string("no screen");
        m_stop = std::move(stop);
        ++m_stopCount;
    } else if (name == "expect" || name == "expect-not" || name == "expect-class") {
        // A check after the stop's screen was acted on tests the screen shown now: it is said
        // on a line of that screen's own (unnumbered: it has no picture).
        if (!m_stop || m_stop->actedOn) {
            sayStop();
            Stop now;
            auto* top = ui::visibleViewController();
            now.screenClass = top ? top->className() : std::string("no screen");
            now.numbered = false;
            m_stop = std::move(now);
        }
        m_stop->checks.push_back(name + " " + terminalText(argument));
    } else if (m_stop) {
        // Commands that only look, or set up what the camera and the album will give, leave the
        // screen as it was.
        static const char* const looking[] = { "requests", "log", "help", "shot", "frames", "im", "camera", "album" };
        if (std::find(std::begin(looking), std::end(looking), name) == std::end(looking))
            m_stop->actedOn = true;
    }
}

void Runner::sayStop()
{
    if (!m_stop)
        return;
    char number[16];
    if (m_stop->numbered)
        std::snprintf(number, sizeof number, "%02d", m_stopCount);
    else
        std::snprintf(number, sizeof number, "--");
    m_out << "stop " << number << " " << m_stop->screenClass;
    for (size_t i = 0; i < m_stop->checks.size(); ++i)
        m_out << (i == 0 ? ": " : "; ") << m_stop->checks[i];
    m_out << "\n"
          << std::flush;
    m_stop.reset();
}

int Runner::run(std::istream& in, bool interactive)
{
    std::string line;
    int lineNumber = 0;
    bool failed = false;
    for (;;) {
        if (interactive)
            m_out << "firna> " << std::flush;
        if (!std::getline(in, line))
            break;
        ++lineNumber;
        bool ok = execute(line);
        if (!ok && !interactive) {
            if (m_options.keepGoing) {
                m_err << "line " << lineNumber << " failed, the script goes on: " << arguments::trim(line) << "\n"
                      << std::flush;
                failed = true;
                continue;
            }
            m_err << "the script stopped at line " << lineNumber << ": " << arguments::trim(line) << "\n"
                  << std::flush;
            if (m_quiet)
                m_out << "tour: stopped at line " << lineNumber << " after " << m_stopCount << (m_stopCount == 1 ? " stop" : " stops") << "\n"
                      << std::flush;
            return 1;
        }
        if (m_quit)
            break;
    }
    if (interactive)
        m_out << "\n"
              << std::flush;
    if (m_quiet && !interactive) {
        sayStop();
        m_out << "tour: " << m_stopCount << (m_stopCount == 1 ? " stop" : " stops");
        if (!m_options.shotsDir.empty())
            m_out << ", " << m_shots << (m_shots == 1 ? " picture in " : " pictures in ") << m_options.shotsDir;
        m_out << (failed ? ", some checks failed (above)" : ", all checks passed") << "\n"
              << std::flush;
    }
    return failed ? 1 : 0;
}

int Runner::runAtTerminal()
{
    std::string history = m_logPath.empty() ? std::string() : storage::AppFolders::dataDirectory() + "/" + kHistoryFileName;
    using_history();
    if (!history.empty() && read_history(history.c_str()) != 0)
        write_history(history.c_str()); // append_history needs the file to be there
    m_out << "type help for the commands (Tab completes them and the #identifiers on screen);\n"
             "quit, Ctrl-D or Ctrl-C twice ends the run\n"
          << std::flush;
    Prompt prompt(m_commands, m_out);
    for (;;) {
        prompt.show();
        std::string line;
        const Prompt::Event event = prompt.wait(-1, line);
        if (event == Prompt::Event::End)
            break;
        if (event != Prompt::Event::Line)
            continue;
        if (!arguments::trim(line).empty()) {
            add_history(line.c_str());
            if (!history.empty())
                append_history(1, history.c_str());
        }
        execute(line);
        if (m_quit)
            break;
    }
    if (!history.empty())
        history_truncate_file(history.c_str(), 1000);
    m_out << "\n"
          << std::flush;
    return 0;
}

int main(int argc, char** argv)
{
    // What is printed is seen at once, even if the program ends abruptly.
    std::cout.setf(std::ios::unitbuf);
    std::cerr.setf(std::ios::unitbuf);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = parseArguments(arguments, error);
    if (!options) {
        std::cerr << "firnaApp: " << error << "; see firnaApp --help\n";
        return 2;
    }
    if (options->version) {
        std::cout << versionText() << "\n";
        return 0;
    }
    if (options->help) {
        Runner helper(std::cout, std::cerr);
        std::cout << usage() << helper.commands().helpText();
        return 0;
    }
    if (options->scriptGiven) {
        if (std::string problem = checkScript(options->script); !problem.empty()) {
            std::cerr << "firnaApp: " << problem << "\n";
            return 2;
        }
    }

    if (options->window) {
        if (std::string problem = missingDesktop(); !problem.empty()) {
            std::cerr << "firnaApp: --window: " << problem << "\n";
            return 1;
        }
    }

    int status = 0;
    {
        // Pictures without a size of their own take their drawing's.
        render::installNamedPictureSizes();
        // Web views lay out and draw their pages.
        render::installHtmlPages();
        Runner runner(std::cout, std::cerr);
        if (!runner.start(*options))
            return 1;
        if (options->window) {
            if (!runner.openWindow())
                return 1;
            if (options->scriptGiven && options->script != "-") {
                std::ifstream file(options->script);
                status = runner.runWithWindow(&file);
            } else {
                status = runner.runWithWindow(isatty(STDIN_FILENO) ? nullptr : &std::cin);
            }
        } else if (options->scriptGiven && options->script != "-") {
            std::ifstream file(options->script);
            status = runner.run(file, false);
        } else if (!options->scriptGiven && isatty(STDIN_FILENO)) {
            status = runner.runAtTerminal();
        } else {
            status = runner.run(std::cin, false);
        }
        runner.shutdown();
    }
    return status;
}

}
