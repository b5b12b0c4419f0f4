/*
 * Drives the shared reachability monitor by hand and checks which status changes reach its
 * handler. A change made while monitoring is queued on the main loop, so a test must run the loop
 * before it looks at the reports. The monitor outlives each test, which is why the fixture resets
 * it on both sides.
 */
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

namespace {

using Status = net::Reachability::Status;

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override { net::Reachability::shared().reset(); }
    void TearDown() override { net::Reachability::shared().reset(); }
    testing_support::VirtualTime time;
};

TEST_F(ReachabilityTest, StartsUnknownAndReportsChangesOnTheMainLoopWhileMonitoring)
{
    auto& monitor = net::Reachability::shared();
    EXPECT_EQ(monitor.status(), Status::Unknown);
    std::vector<Status> seen;
    monitor.setStatusChangeHandler([&](Status s) { seen.push_back(s); });

    monitor.setStatus(Status::ViaWiFi); // not monitoring yet: state only
    monitor.startMonitoring();
    monitor.setStatus(Status::NotReachable);
    monitor.setStatus(Status::NotReachable); // no change, no report
    monitor.setStatus(Status::ViaWWAN);
    EXPECT_TRUE(seen.empty()) << "reports run on the main loop, not inside setStatus";

    core::RunLoop::main().runPending();
    // Each report carries the status it was queued for: NotReachable still arrives although the
    // monitor had already moved on to ViaWWAN.
    EXPECT_EQ(seen, (std::vector<Status> { Status::NotReachable, Status::ViaWWAN }));
    EXPECT_EQ(monitor.status(), Status::ViaWWAN);
    EXPECT_TRUE(monitor.isReachable());

    monitor.stopMonitoring();
    monitor.setStatus(Status::ViaWiFi);
    core::RunLoop::main().runPending();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ReachabilityTest, AReportQueuedBeforeStopIsDropped)
{
    auto& monitor = net::Reachability::shared();
    int reports = 0;
    monitor.setStatusChangeHandler([&](Status) { ++reports; });
    monitor.startMonitoring();
    monitor.setStatus(Status::ViaWiFi);
    monitor.stopMonitoring();
    core::RunLoop::main().runPending();
    EXPECT_EQ(reports, 0);
}

TEST_F(ReachabilityTest, WatchingInterfacesReadsTheMachineAndRereadsOnTheClock)
{
    auto& monitor = net::Reachability::shared();
    monitor.watchInterfaces(5.0);
    monitor.startMonitoring();
    // The expected value is read from the machine running the test, so no particular network is
    // needed.
    Status fromMachine = net::Reachability::statusFromInterfaces();
    EXPECT_EQ(monitor.status(), fromMachine);
    EXPECT_NE(fromMachine, Status::Unknown);

    monitor.setStatus(Status::ViaWWAN);
    // Exactly one interval of virtual time passes, enough for the next reading to replace the
    // status set by hand.
    time.advance(5.0);
    EXPECT_EQ(monitor.status(), fromMachine);
}

}
