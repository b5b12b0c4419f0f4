#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace devserver {
class DemoServer;
}
namespace net {
class HttpClient;
}

// The steps of the runner's start that stand on their own (Runner::start runs them in order).
namespace runner {

// Time is virtual, from the demo's start moment, in Beijing's zone, unless `realTime`: then the
// machine's clock and zone. A virtual clock installed before (a test's) is kept.
void installRunClock(bool realTime);

// The phone's album holds photos of the demo folder's slopes, so what the demo publishes from it
// has a picture to show.
void stockDemoAlbum(const std::string& demoDir);

// A fresh messaging service with the demo's simulated peers and their groups, their pictures on
// the embedded demo server when there is one (`demo`, else nullptr). What is missing is said on
// `err`.
void startMessaging(const devserver::DemoServer* demo, std::ostream& err);
// The messaging service keeps its chats in the data folder's messaging/ and brings back what it
// kept there (`fresh`: forgets it first). What was set aside or cannot be kept is said on `err`.
void keepMessaging(const std::string& dataDir, bool fresh, std::ostream& err);

// The reverse-geocoding stand-in answers from the demo data's table of places; without it (said
// on `err`) positions get no address.
void loadPlaces(std::ostream& err);

// Pictures from web addresses (avatars, covers) come over HTTP(S) into the image cache through
// the client returned, which the caller keeps until it clears the cache's fetcher.
std::unique_ptr<net::HttpClient> installImageFetcher();

}
