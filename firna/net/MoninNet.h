#pragma once

#include <cstdint>

namespace net {
class Reachability;
}

// The app's reachability monitor over the platform's shared monitor. The application delegate
// makes one at launch, starts it and keeps it (installed for the request layer with
// NetRequestManager::installAppHooks).
class MoninNet {
public:
    MoninNet();

    // The platform monitor's shared instance.
    net::Reachability* net;

    // Installs the change handler and starts monitoring. On every change it logs "当前网络环境"
    // and the state; mobile data and Wi-Fi post "ZKCNetworkReachabilityStatusReachable".
    void startMoninNet();
    void stopMoninNet();
    // −1 unknown, 0 not reachable, 1 mobile data, 2 Wi-Fi.
    int64_t getNetState() const;
};
