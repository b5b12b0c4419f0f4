#include "firna/runner/Runner.h"
#include "platform/core/Crypto.h"
#include "platform/render/NamedPictures.h"
#include "platform/sdk/player/FrameQueue.h"

#include "firna/app/AppDelegate.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "firna/net/NetRequestManager.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/TimerSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/render/DesktopWindow.h"
#include "platform/render/HtmlPage.h"
#include "platform/sdk/calendar/EventStore.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonFileStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"
#include "tools/devserver/CircleService.h"
#include "tools/devserver/CourseService.h"
#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DemoState.h"
#include "tools/devserver/DemoListServices.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PersonaService.h"
#include "tools/devserver/SignInGate.h"
#include "tools/devserver/TeamService.h"
#include <algorithm>
#include <exception>
#include <filesystem>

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

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>

namespace runner {

namespace {

    // Scripts start at the same moment every time, so what they show repeats exactly:
    // 2026-01-01 08:00:00 in Beijing.
    constexpr double kVirtualStart = 1767225600.0;
    // Virtual time moves in steps of this size, so replies that arrive are handled at the right moment.
    constexpr double kWaitStep = 0.1;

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

// 64 hexadecimal characters from the system's random source.
std::string throwAwayKey() { return core::randomToken(32); }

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
    return "usage: firnaApp [--server URL] [--data-dir DIR [--fresh-demo]] [--script FILE|-] [--keep-going] [--real-time]\n"
           "                [--verbose] [--shots DIR] [--quiet] [--window [--exit]] [--version] [--help]\n"
           "  --server URL    the app server (scheme, host and port); without it the embedded demo server runs\n"
           "  --data-dir DIR  the app's data folder (stored keys, keychain file, caches, the app's log); the embedded\n"
           "                  demo server keeps its state there too (posts, likes, comments, teams, sessions ...)\n"
           "  --fresh-demo    with --data-dir: the demo server forgets what it kept and starts from the demo files\n"
           "  --script FILE   run the commands of FILE (\"-\": standard input) and end; the first failing line\n"
           "                  stops it (exit status 1)\n"
           "  --keep-going    a failing line of the script is reported and the script goes on (exit status 1)\n"
           "  --real-time     use the real clock (time is virtual by default: it moves only with wait)\n"
           "  --verbose, -v   show the app's log on the terminal too (it always goes to firna.log, in the data folder\n"
           "                  named with --data-dir or else in $XDG_STATE_HOME/firna)\n"
           "  --shots DIR     every screen command also writes a picture of the screen into DIR (01-NAME.png, 02-...)\n"
           "  --quiet         a script prints one line per stop (each screen command: the screen's class and the\n"
           "                  checks made there) and a summary at its end instead of what each command prints;\n"
           "                  errors are printed as always\n"
           "  --window        show the phone's screen in a desktop window as well: a click taps, a drag scrolls,\n"
           "                  keys type into the focused field, Esc goes back; after a script the window stays\n"
           "                  open for you\n"
           "  --exit          with --window and --script: end the run (and close the window) with the script\n"
           "  --version       print the app's version and the commit it was built from, and end\n"
           "  --help, -h      print this and the runner's commands, and end\n"
           "An option's value follows it (--server URL) or is joined to it with = (--server=URL).\n";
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
    if (options.freshDemo && options.dataDir.empty()) {
        error = "--fresh-demo goes with --data-dir";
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

std::string checkDataFolder(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return "the data folder " + path + " is not a folder";
    } else if (errno != ENOENT) {
        return "the data folder " + path + " cannot be used: " + std::strerror(errno);
    } else if (!storage::AppFolders::makeDirectories(path)) {
        return "the data folder " + path + " cannot be created: " + std::strerror(errno);
    }
    // Writing is the proof: permissions, read-only mounts and full disks all show here.
    std::string probe = path + "/.firna-write-check-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return "the data folder " + path + " cannot be written: " + std::strerror(errno);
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
    if (m_server) {
        m_server->stop();
        m_server.reset();
    }
    for (const auto& setting : m_mapSettings)
        core::Settings::clear(setting);
    m_mapSettings.clear();
    m_demoState.reset();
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
    // A clock installed before (a test's) is kept.
    if (!options.realTime && !core::Clock::shared().isVirtual())
        core::Clock::install(std::make_shared<core::VirtualClock>(kVirtualStart));
    // The demo's time zone (Beijing) whatever the machine's, so a script shows the same times on
    // every machine; --real-time keeps the machine's zone with its clock.
    if (!options.realTime) {
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }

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
        if (std::string problem = checkDataFolder(options.shotsDir); !problem.empty()) {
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

    m_log = std::make_shared<LogFile>();
    m_log->terminal = &m_err;
    m_log->onTerminal = options.verbose;
    // The log goes where the system keeps a program's state, or into a data folder that was named.
    m_logPath = (options.dataDir.empty() ? storage::AppFolders::stateDirectory() : dataDir) + "/" + kLogFileName;
    if (!m_log->open(m_logPath)) {
        m_err << "firnaApp: the log file " << m_logPath << " cannot be written (" << std::strerror(errno)
              << "); the log goes to the terminal\n";
        m_logPath.clear();
    }
    m_log->previous = core::setLogSink([log = m_log](const std::string& line) { log->write(line); });
    if (!m_logPath.empty() && !options.verbose)
        out() << "app log: " << m_logPath << " (--verbose or `log on` shows it here)\n";

    if (options.server.empty()) {
        devserver::DevServer::Options serverOptions;
        serverOptions.cannedDir = devserver::DevServer::demoDir();
        // What `requests` shows is the last 1,000 requests, bodies cut at 64 KB.
        serverOptions.recordLimit = 1000;
        serverOptions.recordBodyLimit = 64 * 1024;
        m_server = std::make_unique<devserver::DevServer>(serverOptions);
        if (!m_server->start()) {
            m_err << "firnaApp: the embedded demo server could not start\n"
                  << std::flush;
            return false;
        }
        m_server->installAsAppServer();
        // Uploads (PUT) are signed with the object-store key; without a configured one, the app
        // and the embedded server share a key of this run only, so no other client can write.
        if (core::Settings::value("FIRNA_OSS_KEY_ID").empty() || core::Settings::value("FIRNA_OSS_KEY_SECRET").empty()) {
            core::Settings::set("FIRNA_OSS_KEY_ID", "demo-" + throwAwayKey().substr(0, 16));
            core::Settings::set("FIRNA_OSS_KEY_SECRET", throwAwayKey());
        }
        m_server->requireObjectSignature(core::Settings::value("FIRNA_OSS_KEY_ID"), core::Settings::value("FIRNA_OSS_KEY_SECRET"));
        // The customer-service page and hotline of the demo, unless configured.
        if (core::Settings::value("FIRNA_SERVICE_WEB_URL").empty() && core::Settings::value("FIRNA_SERVICE_WEB_HOST").empty()) {
            if (auto page = storage::readWholeFile(devserver::DevServer::demoDir() + "/service/chatlink.html")) {
                devserver::Reply reply;
                reply.body = *page;
                reply.contentType = "text/html; charset=utf-8";
                m_server->reply("GET", "/service/chatlink.html", reply);
                core::Settings::set("FIRNA_SERVICE_WEB_URL", m_server->baseUrl() + "/service/chatlink.html");
            }
        }
        // The demo's video posts play the demo movie from the upload root.
        if (auto movie = storage::readWholeFile(devserver::DevServer::demoDir() + "/video/ski.mov")) {
            devserver::Reply reply;
            reply.body = *movie;
            reply.contentType = "video/quicktime";
            m_server->reply("GET", "/api/demo/ski.mov", reply);
        }
        // The demo's drawn pictures on the upload root (/api/demo/...): the web pages' picture,
        // the users' avatars and the posts' scenes. Replies name them "upload:demo/...", which the
        // demo server reads out as its upload root's address.
        auto servePicture = [this](const std::string& path) {
            if (auto picture = storage::readWholeFile(devserver::DevServer::demoDir() + "/" + path)) {
                devserver::Reply reply;
                reply.body = *picture;
                reply.contentType = "image/png";
                m_server->reply("GET", "/api/demo/" + path, reply);
            }
        };
        servePicture("pages/slope.png");
        // Every drawn picture of the demo folder's avatars (USERUID.png), medals (ID.png, and
        // ID-grey.png for one not earned) and pictures (the posts' scenes, the helmets).
        for (const char* folder : { "avatars", "medals", "pictures" }) {
            std::error_code listing;
            for (const auto& entry : std::filesystem::directory_iterator(devserver::DevServer::demoDir() + "/" + folder, listing))
                if (entry.is_regular_file() && entry.path().extension() == ".png")
                    servePicture(std::string(folder) + "/" + entry.path().filename().string());
        }
        // The phone's album holds photos of the demo's slopes (album_photo_1 ... 3), so what the
        // demo publishes from it has a picture to show; the first is a wide one, drawn at the
        // course banner's proportions, for the course the tour publishes.
        auto& album = photopicker::Album::shared();
        const char* const albumScenes[] = { "pictures/course01.png", "pictures/scene04.png", "pictures/scene07.png" };
        for (size_t i = 0; i < std::size(albumScenes) && i < album.items.size(); ++i) {
            auto bytes = storage::readWholeFile(devserver::DevServer::demoDir() + "/" + albumScenes[i]);
            if (auto image = bytes ? ui::Image::fromData(*bytes) : nullptr) {
                album.items[i].thumbPhoto = image;
                album.items[i].previewPhoto = image;
            }
        }
        for (const char* path : { "/app/agreement/findOne" }) {
            if (auto document = storage::readWholeFile(devserver::DevServer::demoDir() + path + ".json"))
                for (const char* method : { "GET", "POST" })
                    m_server->reply(method, path, devserver::Reply::json(*document));
        }
        // The subscription mode's description, which the demo's "agreement/findOneMode" names.
        if (auto page = storage::readWholeFile(devserver::DevServer::demoDir() + "/service/subscription.html")) {
            devserver::Reply reply;
            reply.body = *page;
            reply.contentType = "text/html; charset=utf-8";
            m_server->reply("GET", "/service/subscription.html", reply);
        }
        // WeChat in the demo: an application id of the demo (the runner's `wechat` command answers
        // its requests) and the demo server's code exchange.
        if (core::Settings::value("FIRNA_WECHAT_APP_ID").empty())
            core::Settings::set("FIRNA_WECHAT_APP_ID", "wxdemo0000000000");
        if (core::Settings::value("FIRNA_WECHAT_OPENID_URL").empty())
            core::Settings::set("FIRNA_WECHAT_OPENID_URL", m_server->baseUrl() + "/wechat/openid");
        if (core::Settings::value("FIRNA_SERVICE_HOTLINE").empty())
            core::Settings::set("FIRNA_SERVICE_HOTLINE", "400-000-0000");
        std::string error;
        auto teamsDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/teams.json");
        auto teams = teamsDocument ? devserver::TeamService::create(*teamsDocument, &error) : nullptr;
        if (teams)
            teams->install(*m_server);
        else
            m_err << "firnaApp: warning: no demo teams (" << devserver::DevServer::demoDir() << "/teams.json: "
                  << (teamsDocument ? error : std::string("cannot be read")) << ")\n";
        // The app API answers only the demo user signed in here: the token the demo sign-in hands
        // out, made from a key kept in the data folder beside the app's own sign-in, so an app
        // that signed in stays signed in across restarts.
        std::string keyProblem;
        const std::string signInKey = devserver::SignInGate::keptKey(dataDir + "/demo-server.key", &keyProblem);
        if (signInKey.empty())
            m_err << "firnaApp: warning: the demo sign-in key cannot be kept in " << dataDir << " (" << keyProblem
                  << "); sign in again after a restart\n";
        auto gate = devserver::SignInGate::create("10001", signInKey);
        gate->install(*m_server);
        // The help pages, the leaderboards, the lit snow fields and the market points answer
        // what a request asks for (an id, a period, lit or not, a resort).
        devserver::installDemoLists(*m_server, devserver::DevServer::demoDir(), m_err);
        auto persona = devserver::PersonaService::create("10001");
        persona->requireToken(gate->token());
        persona->install(*m_server);
        auto helmet = devserver::HelmetService::create();
        helmet->install(*m_server);
        auto friendsDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/userFriend/find.json");
        auto friends = friendsDocument ? devserver::FriendService::create(*friendsDocument, &error) : nullptr;
        if (friends)
            friends->install(*m_server);
        else
            m_err << "firnaApp: warning: no demo friends (" << devserver::DevServer::demoDir() << "/app/userFriend/find.json: "
                  << (friendsDocument ? error : std::string("cannot be read")) << ")\n";
        auto recordsDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/userSkiingRecord/find.json");
        auto totalsDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/userSkiing/getUserSkiing.json");
        auto records = recordsDocument && totalsDocument ? devserver::SkiRecordService::create(*recordsDocument, *totalsDocument, &error) : nullptr;
        if (records)
            records->install(*m_server);
        else
            m_err << "firnaApp: warning: no demo ski records (" << devserver::DevServer::demoDir() << "/app/userSkiingRecord/find.json: "
                  << (error.empty() ? "cannot be read" : error) << ")\n";
        auto resortsDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/snowResorts/find.json");
        auto coursesDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/courses.json");
        auto courses = resortsDocument && coursesDocument ? devserver::CourseService::create(*resortsDocument, *coursesDocument, &error) : nullptr;
        if (courses) {
            courses->install(*m_server);
            // The demo coaches' pages list the certificates their cards count.
            persona->setOthersCertificates([courses](const std::string& uid) { return courses->certificatesOf(uid); });
        } else
            m_err << "firnaApp: warning: no demo courses (" << devserver::DevServer::demoDir() << "/courses.json: "
                  << (resortsDocument && coursesDocument ? error : std::string("cannot be read")) << ")\n";
        // The demo's own map: its tiles, the resort at a position and the resorts' routes.
        auto mapDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/maps/demo-map.json");
        if (auto map = mapDocument ? devserver::DemoMapService::create(*mapDocument, &error) : nullptr) {
            map->install(*m_server);
            for (auto [setting, type] : { std::pair { "FIRNA_MAP_TILES_STANDARD", "standard" }, std::pair { "FIRNA_MAP_TILES_SATELLITE", "satellite" } }) {
                if (core::Settings::value(setting).empty()) {
                    core::Settings::set(setting, m_server->baseUrl() + "/tiles/" + std::string(type) + "/{z}/{x}/{y}.png");
                    m_mapSettings.push_back(setting);
                }
            }
            if (core::Settings::value("FIRNA_MAP_ATTRIBUTION").empty()) {
                core::Settings::set("FIRNA_MAP_ATTRIBUTION", "演示地图");
                m_mapSettings.push_back("FIRNA_MAP_ATTRIBUTION");
            }
        } else
            m_err << "firnaApp: warning: no demo map (" << devserver::DevServer::demoDir() << "/maps/demo-map.json: "
                  << (mapDocument ? error : std::string("cannot be read")) << ")\n";
        auto circleDocument = storage::readWholeFile(devserver::DevServer::demoDir() + "/circle.json");
        auto circle = circleDocument ? devserver::CircleService::create(*circleDocument, &error) : nullptr;
        if (circle) {
            circle->install(*m_server);
            // The peers' profiles carry their circle posts and the follow state.
            if (teams)
                teams->setProfileExtras([circle](const std::string& uid, const nlohmann::json& body) { return circle->profileExtras(uid, body); });
            // The user's own home page lists the user's posts of the circle.
            auto profile = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/user/getUserInfo.json");
            // The home page's skiing days are the skiing tab's.
            auto days = [records]() -> nlohmann::json {
                if (!records)
                    return nlohmann::json::object();
                return { { "skill", records->totals().value("day", nlohmann::json(0)) } };
            };
            if (!profile || !circle->installOwnProfile(*m_server, *profile, days))
                m_err << "firnaApp: warning: the demo user's home page lists no posts (app/user/getUserInfo.json cannot be read)\n";
        } else
            m_err << "firnaApp: warning: no demo circle (" << devserver::DevServer::demoDir() << "/circle.json: "
                  << (circleDocument ? error : std::string("cannot be read")) << ")\n";
        // With a data folder the demo remembers: what the requests changed (and the uploads) is
        // kept there and comes back at the next start.
        if (!options.dataDir.empty()) {
            const std::string folder = dataDir + "/demo-server";
            std::string problem;
            if (options.freshDemo && !devserver::DemoState::clear(folder, &problem))
                m_err << "firnaApp: warning: the demo's kept state in " << folder << " could not be removed (" << problem << ")\n";
            m_demoState = std::make_unique<devserver::DemoState>(folder);
            auto keep = [this](const char* name, auto service) {
                if (!service)
                    return;
                devserver::DemoState::Changes changes;
                if constexpr (requires { service->changeCount(); })
                    changes = [service] { return service->changeCount(); };
                m_demoState->add(
                    name, [service] { return service->saveState(); }, [service](const nlohmann::json& state, bool apply) { return service->restoreState(state, apply); }, changes);
            };
            keep("teams", teams);
            keep("circle", circle);
            keep("courses", courses);
            keep("records", records);
            keep("helmet", helmet);
            keep("friends", friends);
            keep("persona", persona);
            m_demoState->keepUploads(*m_server);
            if (std::string message = m_demoState->load(); !message.empty())
                m_err << "firnaApp: " << message << "\n";
            m_demoState->watch(*m_server);
        }
        out() << "demo server at " << m_server->baseUrl() << "\n";
    } else {
        core::Settings::set("FIRNA_SERVER_URL", options.server);
        out() << "app server at " << options.server << "\n";
        // Said at once: the app itself shows only its network texts for each failed request
        // ("当前网络请求超时,请稍候再试" while the phone is online).
        if (std::string problem = probeServer(options.server); !problem.empty())
            m_err << "firnaApp: the app server at " << options.server << " " << problem
                  << "; the app's requests fail (\"" << NetRequestManager::kTimeoutText << "\") until it answers\n"
                  << std::flush;
    }

    // A fresh messaging service with the demo's simulated peers and their groups. Against the
    // embedded server, without a configured key, signatures are made and checked with a key of
    // this run only.
    im::IMManager::install(nullptr);
    if (options.server.empty() && core::Settings::value("FIRNA_IM_SECRET_KEY").empty())
        core::Settings::set("FIRNA_IM_SECRET_KEY", throwAwayKey());
    auto directory = storage::readWholeFile(devserver::DevServer::demoDir() + "/im.json");
    // The peers' pictures ("upload:demo/avatars/...") are the embedded server's drawn avatars.
    if (directory && m_server) {
        static const std::string mark = "upload:demo/";
        const std::string root = m_server->baseUrl() + "/api/demo/";
        for (size_t at = 0; (at = directory->find(mark, at)) != std::string::npos; at += root.size())
            directory->replace(at, mark.size(), root);
    }
    if (!directory || !im::IMManager::shared().loadDirectory(*directory))
        m_err << "firnaApp: warning: no messaging peers in " << devserver::DevServer::demoDir() << "/im.json\n";

    // The reverse-geocoding stand-in answers from the demo data's table of places.
    if (auto places = storage::readWholeFile(devserver::DevServer::demoDir() + "/places.json"); !places || !maps::GeoSearch::shared().loadPlaces(*places))
        m_err << "firnaApp: warning: no table of places in " << devserver::DevServer::demoDir() << "; positions get no address\n";

    // Against a real server the reachability state follows the machine's network interfaces;
    // the embedded server is always reachable.
    if (!options.server.empty())
        net::Reachability::shared().watchInterfaces();

    // Pictures from web addresses (avatars, covers) come over HTTP(S) into the image cache.
    m_imageClient = std::make_unique<net::HttpClient>();
    ui::ImageCache::shared().setBoundedFetcher([client = m_imageClient.get()](const std::string& url, size_t maxBytes,
                                                   std::function<void(bool, std::string)> done) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            done(false, {});
            return;
        }
        net::HttpRequest request;
        request.url = url;
        request.redirectAllowed = image_address::rule(); // a redirect follows the picture rule too
        // A load with a bound of its own (a map tile) stops reading there.
        request.maxResponseBytes = maxBytes ? std::min(maxBytes, ui::kMaxPictureBytes) : ui::kMaxPictureBytes;
        client->send(std::move(request), [done = std::move(done)](net::HttpResult result) {
            done(result.ok(), result.ok() ? std::move(result.response.body) : std::string());
        });
    });

    m_driver = std::make_unique<ui::Driver>();
    m_started = true;
    ui::Application::shared().launch(std::make_shared<AppDelegate>());
    letTimePass(0.5); // the root's cross-dissolve and the first replies
    // What the stores found in the data folder (damaged or unreadable files) is said at once.
    for (const auto& problem : storage::storeProblems())
        m_err << "firnaApp: warning: " << problem << "\n";
    m_out << std::flush;
    return true;
}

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

void Runner::settle()
{
    settleWithin(m_options.replyBound);
}

bool Runner::settleWithin(double realSeconds)
{
    auto& loop = core::RunLoop::main();
    const bool idle = loop.pumpUntil([] {
        return net::HttpClient::totalActiveCount() == 0 && core::TimerSource::totalBusyCount() == 0 && calendar::device::busyCount() == 0
            && core::BackgroundExecutor::shared().busyCount() == 0 && player::FrameQueue::busyCount() == 0;
    },
        std::max(0.0, realSeconds));
    loop.runPending();
    noticeToasts();
    return idle;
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

void Runner::letTimePass(double seconds)
{
    auto& loop = core::RunLoop::main();
    if (!core::Clock::shared().isVirtual()) {
        // Real time: the loop runs for that long.
        loop.pumpUntil([] { return false; }, seconds);
        settle();
        return;
    }
    // The last step lands exactly on the end (the difference of two near times is exact), so
    // a timer due at the end of the wait runs within it, however many steps came before.
    // Replies in flight may hold the whole wait for the reply bound, not each of its steps: a
    // server that never answers would otherwise keep a long wait for hours.
    using std::chrono::steady_clock;
    const auto replyDeadline = steady_clock::now() + std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(m_options.replyBound));
    bool warned = false;
    auto step = [&] {
        const double budget = std::chrono::duration<double>(replyDeadline - steady_clock::now()).count();
        if (!settleWithin(budget) && budget <= 0 && !warned) {
            warned = true;
            m_err << "firnaApp: warning: replies still in flight after " << m_options.replyBound << " s; the wait goes on without them\n";
        }
    };
    const double end = core::Clock::shared().now() + seconds;
    for (;;) {
        step();
        double left = end - core::Clock::shared().now();
        if (left <= 0)
            break;
        loop.advance(std::min(left, kWaitStep));
    }
    step();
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
    m_out << "type help for the commands, quit (or Ctrl-D) to end\n"
          << std::flush;
    for (;;) {
        char* raw = readline("firna> ");
        if (!raw)
            break;
        std::string line(raw);
        std::free(raw);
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
