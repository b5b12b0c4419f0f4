/*
 * Relays the platform's reachability changes to the log and, when a network is available, to the
 * default notification center. The handler captures nothing, so it does not depend on this object
 * staying alive.
 */
#include "firna/net/MoninNet.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"

MoninNet::MoninNet()
    : net(&net::Reachability::shared())
{
}

void MoninNet::startMoninNet()
{
    // Installed before monitoring starts, so the first status reported already finds the handler.
    net->setStatusChangeHandler([](net::Reachability::Status status) {
        core::logLine("当前网络环境");
        switch (status) {
        case net::Reachability::Status::NotReachable:
            core::logLine("StatusNotReachable");
            break;
        case net::Reachability::Status::ViaWWAN:
            core::logLine("ReachableViaWWAN");
            // Posted for mobile data and Wi-Fi alike, so an observer must ask getNetState which
            // one it is.
            core::NotificationCenter::defaultCenter().post("ZKCNetworkReachabilityStatusReachable");
            break;
        case net::Reachability::Status::ViaWiFi:
            core::logLine("ReachableViaWiFi");
            core::NotificationCenter::defaultCenter().post("ZKCNetworkReachabilityStatusReachable");
            break;
        case net::Reachability::Status::Unknown:
            core::logLine("unKnow");
            break;
        }
    });
    net->startMonitoring();
}

void MoninNet::stopMoninNet()
{
    net->stopMonitoring();
}

int64_t MoninNet::getNetState() const
{
    // The enum's own numbers are the result, so renumbering Status would change what callers
    // receive.
    return static_cast<int64_t>(net->status());
}
