#pragma once

#include "firna/runner/RunnerCommands.h"

#include <cstdio>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace devserver {
class DemoServer;
class DevServer;
}
namespace ui {
class Driver;
}
namespace net {
class HttpClient;
}
namespace render {
class DesktopWindow;
}

// The terminal runner of firnaApp: starts the app against the embedded demo server or a real
// app server, then reads commands (from a script, standard input or an interactive prompt) that
// look at the screen and act on it as a user does.
namespace runner {

struct Options {
    std::string server; // scheme://host[:port]; empty: the embedded demo server
    std::string dataDir; // empty: the default data folder
    bool freshDemo = false; // with dataDir: the embedded demo server forgets what it kept there
    std::string script; // a file, "-" for standard input, empty: interactive on a terminal
    bool scriptGiven = false;
    bool realTime = false;
    bool verbose = false; // the app's log on the terminal as well as in its file
    bool help = false;
    std::string shotsDir; // when set, every `screen` also leaves a numbered picture here
    bool window = false; // show the screen in a desktop window too
    bool keepGoing = false; // a script goes on past a failing line (and ends with status 1)
    bool exitAfterScript = false; // --window: the run ends with the script, the window closes
    bool quiet = false; // a script prints one line per stop and a summary, not each command's output
    bool version = false; // print the version and end
    // Real seconds one `wait` (or one settle) lets replies in flight keep it, in all its steps
    // together; no command-line option (tests shorten it).
    double replyBound = 20.0;
};

// Reads the command line. Gives nullopt and an error text for an unknown or incomplete option.
std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error);

std::string usage();
// Every long option the program reads ("--server", ...).
std::vector<std::string> optionNames();

// "firnaApp VERSION (commit COMMIT)": the app's version setting and the commit it was built from.
std::string versionText();
// The commit the program was built from ("unknown" outside the program).
const char* buildCommit();

// Checks that `path` is (or can be made) a folder the program can write into. Empty when it
// is, else what is wrong, for the user, naming the folder as `what` ("the data folder DIR is not
// a folder").
std::string checkDataFolder(const std::string& path, const std::string& what = "the data folder");
// Whether the app server at `url` (http:// or https://) takes a connection within `seconds`:
// empty when it does, else what stops it ("refused the connection on port 9", "cannot be
// reached: …", "did not answer within 3 s", "has a name that is not known: …").
std::string probeServer(const std::string& url, double seconds = 3);

// Checks that `path` names a script the program can read ("-" is standard input). Empty when
// it does, else what is wrong.
std::string checkScript(const std::string& path);

// Why --window cannot open a window here (no desktop named in the environment), or empty: said
// before anything starts.
std::string missingDesktop();

class Runner {
public:
    Runner(std::ostream& out, std::ostream& err);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Installs the clock, checks the data folder, sends the app's log to its file, starts the
    // server, then launches the app. False (with a message on the error stream) when the data
    // folder cannot be used or the server cannot start.
    bool start(const Options& options);

    // Runs one command line. False when the command is unknown or failed (message printed);
    // `quit` is set by the quit command.
    bool execute(const std::string& line);

    // Runs every line of `in`; in a script the first failure ends the run with status 1 (with
    // --keep-going the script goes on and ends with status 1). Interactive: prints a prompt
    // before each line and carries on after failures.
    int run(std::istream& in, bool interactive);
    // Interactive on a terminal, with line editing and a history kept in the data folder.
    int runAtTerminal();

    // --window: opens the desktop window on the app's window; Esc in it runs `back`, closing it
    // ends the run. False (with the reason on the error stream) when no window can be opened.
    bool openWindow();
    render::DesktopWindow* desktopWindow() const { return m_window.get(); }
    // Handles what the person did in the window and redraws it; false once it was closed.
    bool pumpWindow();
    // With the window open: runs the script's lines (`in`, when given; the first failure ends the
    // run with status 1), says that the window stays open and then takes commands at the
    // terminal prompt (when standard input is one) while the window takes clicks and keys,
    // until quit or the window closes; with --exit the run ends with the script. While it waits
    // for the person, time moves with the wall clock.
    int runWithWindow(std::istream* in);

    // Releases the app (screens, their timers and observers), stops the server and gives the
    // log back. Runs at destruction if not before; safe to call twice.
    void shutdown();

    bool quitRequested() const { return m_quit; }
    // The embedded demo server's own server (nullptr with --server).
    devserver::DevServer* embeddedServer() const;
    const std::string& logPath() const { return m_logPath; }

    // For the command handlers.
    const CommandTable& commands() const { return m_commands; }
    // What commands print; with --quiet in a script, nothing of it reaches the terminal.
    std::ostream& out() { return m_quiet ? m_discard : m_out; }
    ui::Driver& driver() { return *m_driver; }
    const Options& options() const { return m_options; }
    bool fail(const std::string& message);
    bool usageError(const std::string& command);
    // Lets replies in flight arrive (for at most the reply bound) and runs what is due now.
    void settle();
    // The same for at most `realSeconds`; false when something was still busy at the end.
    // `framesDue` false: a movie's frame due is not waited for (its opening and the frames on
    // their way to the main loop still are): the steps within a wait, where no one looks.
    bool settleWithin(double realSeconds, bool framesDue = true);
    // Lets `seconds` of (virtual or real) time pass, replies let in at each step.
    void letTimePass(double seconds);
    void requestQuit() { m_quit = true; }
    // The next number of a stop's picture (1, 2, ...).
    int nextShotNumber() { return ++m_shots; }
    void setLogOnTerminal(bool on);
    bool logOnTerminal() const;

    // Toasts and progress texts shown since they were last printed (each showing once).
    std::vector<std::string> takeToasts();

private:
    struct LogFile;
    // --quiet: a stop is a screen command, said in one line once the checks made there are known.
    struct Stop {
        std::string screenClass;
        std::vector<std::string> checks;
        bool numbered = true; // a screen command's stop; checks made after acting have a line of their own
        bool actedOn = false; // a command that may change the screen ran since
    };
    void noteQuietStop(const std::string& name, const std::string& argument, bool ok);
    void sayStop();
    std::optional<Stop> m_stop;
    int m_stopCount = 0;
    bool m_quiet = false;
    std::ostream m_discard { nullptr };
    void noticeToasts();
    void noticeWeChat();
    std::string m_announcedWeChat; // the state of the WeChat request last said to be waiting
    std::map<const void*, std::string> m_toastTexts; // the text each shown toast had when last seen
    std::vector<std::string> m_toasts;

    std::ostream& m_out;
    std::ostream& m_err;
    Options m_options;
    CommandTable m_commands;
    // The program's own notes (where the log goes, which server answers): on the error stream, so
    // that standard output holds only what the commands print; none with --quiet.
    void note(const std::string& text);
    // The start's steps.
    void openLog(const std::string& dataDir);
    bool startServer(const std::string& dataDir);
    std::unique_ptr<devserver::DemoServer> m_demo; // without --server: the embedded demo server
    std::unique_ptr<net::HttpClient> m_imageClient; // downloads pictures for the image cache
    int m_folderLock = -1; // the data folder's lock file, held (flock) for the run
    std::unique_ptr<ui::Driver> m_driver;
    std::unique_ptr<render::DesktopWindow> m_window;
    std::shared_ptr<LogFile> m_log;
    std::string m_logPath;
    bool m_started = false;
    bool m_quit = false;
    int m_shots = 0;
};

// The program's entry: firnaApp [OPTIONS] (usage() lists them).
int main(int argc, char** argv);

}
