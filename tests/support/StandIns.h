#pragma once

namespace testing_support {

// Puts every process-wide stand-in and service a test can replace back to its default: the
// vendors' SDKs (messaging, chat kit, map privacy, analytics, push and its notification centre,
// WeChat, one-click sign-in, the camera and the photo library), the app's own services (tools,
// the messaging signature, the WeChat openid exchange, the request layer's hooks, the app's
// services (the API the clients send to, a running FakeServer left the app's server; the floors'
// feedback), the album
// picker's items), the network's reachability, the loading indicator, positions, places, the
// screen recorder, the simulated Bluetooth radio, the keyboards, the animation history and the
// image cache.
// The application harness calls it when a test starts and ends; a fixture that changes them
// mid-test calls it again. A new stand-in is added here, once.
void resetStandIns();

}
