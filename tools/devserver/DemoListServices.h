#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace devserver {

class DevServer;

// The demo's help pages: "useTutorial/find" and "serveExplain/find" list the items of their kind
// (paged, without their text), "useTutorial/findOne" and "serveExplain/findOne" answer the item
// whose `id` the body names, with its own `content`, or status 500 "内容不存在" for an unknown id.
// The document: {"useTutorial": [{id, name, createTime, content}, …], "serveExplain": […]}.
class HelpTextService {
public:
    // Nullptr (and `error` set) when the document is not such a list.
    static std::shared_ptr<HelpTextService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<const State> m_state;
};

// The demo's leaderboards: "userSkiingRecord/top" answers the board of the body's period (`date`
// 1 this year, 2 this month, 3 today; another value is refused), its rows ordered by the body's
// metric (`type` 1 kilometres, else the drop in metres), highest first, with the demo user's own
// place (`index`, 1 first, 0 when not on the board) and figures. The document:
// {"me": UID, "boards": {"1": [{userId, name, url, km, slope}, …], "2": […], "3": […]}}.
class LeaderboardService {
public:
    static std::shared_ptr<LeaderboardService> create(const std::string& document, std::string* error = nullptr);
    // Where the demo user's name and picture come from (a profile with `name` and `avatar`), set
    // before install: their rows show those rather than the document's.
    void setOwnProfile(std::function<nlohmann::json()> profile);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<const State> m_state;
    std::function<nlohmann::json()> m_ownProfile;
};

// The demo user's lit snow fields: "userSnow/find" with `data.type` 1 lists the lit ones (the
// document's rows, each with its resort `id`), with 2 the resorts of the resort list that are not
// lit; `data.name` narrows either to names holding it. Paged (`page`, `size`). The documents are
// the canned "userSnow/find" reply (the lit rows) and the canned "snowResorts/find" reply.
class LitFieldService {
public:
    static std::shared_ptr<LitFieldService> create(const std::string& litDocument, const std::string& resortsDocument,
        std::string* error = nullptr);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<const State> m_state;
};

// The market points of a resort: GET "markerPoints/getMarkerPointsList?id=RESORT" answers the
// points whose `snowResortsId` is the resort's (none for a resort without points); without an id,
// every point. The document is the canned reply, whose `data` is the array of all points.
class MarketPointService {
public:
    static std::shared_ptr<MarketPointService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<const State> m_state;
};

// The resort list: "snowResorts/find" lists the resorts (paged, in the document's order),
// `data.name` narrowing it to the names that hold it; GET "snowResorts/getSnowByCity?cityName=CITY"
// answers the resorts whose address holds the city's name ({id, name, address, lat, lon}, the
// position as text), none for a city without one. The document is the canned "snowResorts/find"
// reply.
class ResortListService {
public:
    static std::shared_ptr<ResortListService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    struct State;

private:
    std::shared_ptr<const State> m_state;
};

// Installs the five from the demo folder's documents (help.json, leaderboard.json,
// app/userSnow/find.json with app/snowResorts/find.json, app/markerPoints/getMarkerPointsList.GET.json,
// app/snowResorts/find.json);
// one whose document is missing or wrong is left out with a line on `warnings`. `ownProfile`
// (when set) gives the demo user's profile as it is now, for their leaderboard rows.
void installDemoLists(DevServer& server, const std::string& demoDir, std::ostream& warnings, std::function<nlohmann::json()> ownProfile = {});

}
