#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {
class DevServer;
}
namespace ui {
class Driver;
}
namespace net {
class HttpClient;
}

// The terminal runner of firnaApp: starts the app against the embedded demo server or a real
// app server, then reads commands (from a script, standard input or an interactive prompt) that
// look at the screen and act on it as a user does.
namespace runner {

struct Options {
    std::string server;  // scheme://host[:port]; empty: the embedded demo server
    std::string dataDir; // empty: the default data folder
    std::string script;  // a file, "-" for standard input, empty: interactive on a terminal
    bool scriptGiven = false;
    bool realTime = false;
    bool help = false;
};

// Reads the command line. Gives nullopt and an error text for an unknown or incomplete option.
std::optional<Options> parseArguments(const std::vector<std::string>& arguments, std::string& error);

std::string usage();

class Runner {
public:
    Runner(std::ostream& out, std::ostream& err);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Installs the clock, the data folder and the server, then launches the app.
    // False (with a message on the error stream) when the server cannot start.
    bool start(const Options& options);

    // Runs one command line. False when the command is unknown or failed (message printed);
    // `quit` is set by the quit command.
    bool execute(const std::string& line);

    // Runs every line of `in`; in a script the first failure ends the run with status 1.
    // Interactive: prints a prompt before each line and carries on after failures.
    int run(std::istream& in, bool interactive);

    bool quitRequested() const { return m_quit; }
    devserver::DevServer* embeddedServer() const { return m_server.get(); }

private:
    bool fail(const std::string& message);
    void letTimePass(double seconds);
    void settle();
    bool commandTap(const std::string& argument);
    bool commandType(const std::string& argument);
    bool commandSelect(const std::string& text);
    bool commandBack();
    bool commandTab(const std::string& argument);
    bool commandPush(const std::string& argument);
    bool commandRequests();

    std::ostream& m_out;
    std::ostream& m_err;
    Options m_options;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<net::HttpClient> m_imageClient; // downloads pictures for the image cache
    std::unique_ptr<ui::Driver> m_driver;
    bool m_quit = false;
};

// The program's entry: firnaApp [--server URL] [--data-dir DIR] [--script FILE|-] [--real-time]
int main(int argc, char** argv);

}
