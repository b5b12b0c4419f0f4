#pragma once

#include <functional>
#include <memory>

namespace core {
class Timer;
}

namespace net {

// The reachability monitor: whether the network can be reached, and how. One shared instance.
// Its state is set by tests (setStatus) or, in the program, read from the machine's network
// interfaces (watchInterfaces). The change handler always runs on the main loop.
class Reachability {
public:
    enum class Status {
        Unknown = -1,
        NotReachable = 0,
        ViaWWAN = 1, // mobile data
        ViaWiFi = 2,
    };
    using Handler = std::function<void(Status)>;

    static Reachability& shared();

    Status status() const;
    bool isReachable() const
    {
        auto s = status();
        return s == Status::ViaWWAN || s == Status::ViaWiFi;
    }

    void setStatusChangeHandler(Handler handler);
    // While monitoring, every change of the state posts the handler to the main loop.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    // Sets the state (any thread). A change is reported to the handler while monitoring.
    void setStatus(Status status);

    // Program: derive the state from the machine's network interfaces, now and every
    // `intervalSeconds` of clock time while monitoring.
    void watchInterfaces(double intervalSeconds = 5.0);
    // An interface that is up, not the loopback and has an address: "ww*", "ppp*", "rmnet*"
    // count as mobile data, any other as Wi-Fi; none gives NotReachable.
    static Status statusFromInterfaces();

    // Back to the first state: unknown, no handler, not monitoring, not watching (tests).
    void reset();

private:
    Reachability() = default;
    struct State;
    std::shared_ptr<State> state() const;
};

}
