/*
 * Answers list and detail requests from JSON documents read at start. Each service follows the
 * same path: `create` checks its document and builds a `State`, or returns null with a reason, and
 * `install` registers handlers that only read that `State`. The handlers share ownership of it, so
 * the service object itself may go once `install` returns. `installDemoLists` treats the services
 * one by one, so a bad document costs its own lists and a warning line. `listsModule` runs it with
 * the account's profile and passes those warnings on as notes.
 */
#include "tools/devserver/DemoListServices.h"

#include "platform/core/Json.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace devserver {

namespace {

    // The rows of one page of `rows` as the body's `page` and `size` ask (20 a page unless told).
    Reply listPage(const nlohmann::json& body, const std::vector<nlohmann::json>& rows)
    {
        // A page below 1 counts as the first, and `size` is held to 1–100, which also keeps the
        // division for `pages` away from zero.
        const int64_t pageNumber = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        // Page 3 at 20 a page starts at row 40, so 45 rows leave 5 on it. A page past the end
        // gives an empty list, not an error.
        for (size_t i = static_cast<size_t>((pageNumber - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(rows[i]);
        const auto total = static_cast<int64_t>(rows.size());
        // `total` and `pages` go out as text. Adding size - 1 rounds the page count up: 45 rows at
        // 20 a page give 64 / 20 = 3, and no rows give 19 / 20 = 0.
        return answer(200, "成功", { { "list", list }, { "total", std::to_string(total) }, { "pages", std::to_string((total + size - 1) / size) } });
    }

    // A body without a `data` object gives an empty object rather than null, so the handlers can
    // look up filter fields without checking first, and an absent filter narrows nothing.
    nlohmann::json listFilter(const nlohmann::json& body)
    {
        if (body.is_object() && body.contains("data") && body["data"].is_object())
            return body["data"];
        return nlohmann::json::object();
    }

    // `error` may be null when the caller doesn't want the reason.
    void failWith(std::string* error, const char* why)
    {
        if (error)
            *error = why;
    }

}

// --- Help pages

namespace {

    // The help document's lists, each with the routes that list it and answer one of its items
    // (by any method: an item is asked for by its id in a JSON body or in the query).
    struct HelpKind {
        // Both the key of the list in the help document and its key in `State::items`.
        const char* list;
        const ApiRoute& find;
        const ApiRoute& findOne;
    };
    const HelpKind kHelpKinds[] = { { "useTutorial", api_routes::useTutorialFind, api_routes::useTutorialFindOne },
        { "serveExplain", api_routes::serveExplainFind, api_routes::serveExplainFindOne } };

}

struct HelpTextService::State {
    std::map<std::string, std::vector<nlohmann::json>> items; // by kind, in the document's order
};

// One bad item rejects the whole document, so no half-filled service is ever returned.
std::shared_ptr<HelpTextService> HelpTextService::create(const std::string& document, std::string* error)
{
    const auto doc = core::parseJson(document).value_or(core::Json());
    auto state = std::make_shared<State>();
    for (const HelpKind& help : kHelpKinds) {
        const std::string kind = help.list;
        // Text that doesn't parse, a document that isn't an object and a missing key all end up as
        // a value that is no array, so the one check below covers them.
        const auto list = doc.is_object() ? doc.value(kind, nlohmann::json()) : nlohmann::json();
        if (!list.is_array()) {
            failWith(error, "the help document has no useTutorial and serveExplain lists");
            return nullptr;
        }
        for (const auto& item : list) {
            if (fieldText(item, "id").empty() || !item.value("content", nlohmann::json()).is_string()) {
                failWith(error, "a help item has no id or no content");
                return nullptr;
            }
            state->items[kind].push_back(item);
        }
    }
    auto service = std::shared_ptr<HelpTextService>(new HelpTextService);
    service->m_state = std::move(state);
    return service;
}

void HelpTextService::install(DevServer& server)
{
    auto state = m_state;
    for (const HelpKind& help : kHelpKinds) {
        // A pointer into the map's element, not a copy. It stays good because std::map doesn't
        // move its elements, the handlers don't change the map, and each handler captures `state`
        // beside `rows` to keep the map alive.
        const std::vector<nlohmann::json>* rows = &state->items.at(help.list);
        server.respond("*", help.find, [state, rows](const RecordedRequest& request) {
            std::vector<nlohmann::json> list;
            // Taken by value on purpose: `content` is erased from the copy, while the stored row
            // keeps it for the `findOne` handler. The list thus carries everything but the text of
            // each page.
            for (auto row : *rows) {
                row.erase("content");
                list.push_back(std::move(row));
            }
            return listPage(request.json(), list);
        });
        server.respond("*", help.findOne, [state, rows](const RecordedRequest& request) {
            const auto body = request.json();
            // A JSON object body decides alone: when it has no `id`, the query isn't tried. The
            // query counts only when the body is no object.
            const std::string id = body.is_object() ? fieldText(body, "id") : request.queryValue("id");
            auto item = std::find_if(rows->begin(), rows->end(), [&](const nlohmann::json& row) { return fieldText(row, "id") == id; });
            if (id.empty() || item == rows->end())
                return answer(500, "内容不存在");
            return answer(200, "成功", *item);
        });
    }
}

// --- Leaderboards

struct LeaderboardService::State {
    // The `userId` that marks the demo user's row in the boards; it need not appear in each of
    // them.
    std::string me;
    std::map<int64_t, std::vector<nlohmann::json>> boards; // by period
};

std::shared_ptr<LeaderboardService> LeaderboardService::create(const std::string& document, std::string* error)
{
    const auto doc = core::parseJson(document).value_or(core::Json());
    const auto boards = doc.is_object() ? doc.value("boards", nlohmann::json()) : nlohmann::json();
    if (fieldText(doc, "me").empty() || !boards.is_object()) {
        failWith(error, "the leaderboard document has no me and no boards");
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->me = fieldText(doc, "me");
    // All three periods must be there as arrays, though an empty array passes. Other keys in
    // `boards` are ignored, so a request can reach just 1, 2 and 3.
    for (int64_t period : { 1, 2, 3 }) {
        const auto rows = boards.value(std::to_string(period), nlohmann::json());
        if (!rows.is_array() || !std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return !fieldText(row, "userId").empty(); })) {
            failWith(error, "a leaderboard period (1, 2 and 3) has no rows with a userId");
            return nullptr;
        }
        state->boards[period] = rows.get<std::vector<nlohmann::json>>();
    }
    auto service = std::shared_ptr<LeaderboardService>(new LeaderboardService);
    service->m_state = std::move(state);
    return service;
}

// Call this before `install`, which copies the function into its handler; a later call doesn't
// reach a handler already registered.
void LeaderboardService::setOwnProfile(std::function<nlohmann::json()> profile) { m_ownProfile = std::move(profile); }

void LeaderboardService::install(DevServer& server)
{
    auto state = m_state;
    // The function is copied now but called on each request, so a changed profile shows on the
    // next answer.
    server.respond(api_routes::userSkiingRecordTop, [state, ownProfile = m_ownProfile](const RecordedRequest& request) {
        const auto body = request.json();
        // `date` picks the period, 1 when it is absent; a period without a board is answered with
        // 500.
        auto board = state->boards.find(fieldIntegerOr(body, "date", 1));
        if (board == state->boards.end())
            return answer(500, "统计周期不存在");
        // Type 1, or none, ranks by `km`; any other number ranks by `slope`.
        const char* metric = fieldNumber(body, "type").value_or(1) == 1 ? "km" : "slope";
        // A copy, since the rows are renamed and sorted for this one answer and the stored board
        // must keep the document's names and order.
        auto rows = board->second;
        // The demo user's row carries the name and picture of their profile as it is now.
        if (ownProfile) {
            const nlohmann::json own = ownProfile();
            for (auto& row : rows)
                if (fieldText(row, "userId") == state->me) {
                    // An empty name or picture in the profile leaves the document's value in
                    // place.
                    if (!fieldText(own, "name").empty())
                        row["name"] = fieldText(own, "name");
                    if (!fieldText(own, "avatar").empty())
                        row["url"] = fieldText(own, "avatar");
                }
        }
        // Highest first, with a missing metric counted as 0. The stable sort keeps ties in
        // document order: km of 12, 30 and 12 become 30, then the two 12s as they stood.
        std::stable_sort(rows.begin(), rows.end(), [metric](const nlohmann::json& a, const nlohmann::json& b) { return fieldNumber(a, metric).value_or(0) > fieldNumber(b, metric).value_or(0); });
        // These values stand when the user has no row on this board: index 0 means unranked, and
        // `name` and `url` are then left out.
        nlohmann::json data { { "list", rows }, { "userUid", state->me }, { "index", 0 }, { "km", "0" }, { "slope", "0" } };
        for (size_t i = 0; i < rows.size(); ++i) {
            if (fieldText(rows[i], "userId") != state->me)
                continue;
            // Ranks count from 1 in the sorted order, so the top row gives 1 and 0 stays free for
            // unranked. This has to follow the sort.
            data["index"] = i + 1;
            for (const char* key : { "name", "url", "km", "slope" })
                data[key] = rows[i].value(key, nlohmann::json(""));
        }
        return answer(200, "成功", data);
    });
}

// --- Lit snow fields

struct LitFieldService::State {
    std::vector<nlohmann::json> lit; // the document's order
    std::vector<nlohmann::json> unlit; // the resort list's order
};

// Splits the fields in two: the lit rows as given, and the resorts whose id is not among them.
// With resorts 1, 2 and 3 and a lit row for 2, the unlit list holds 1 and 3.
std::shared_ptr<LitFieldService> LitFieldService::create(const std::string& litDocument, const std::string& resortsDocument, std::string* error)
{
    // Both documents are shaped as replies, with their rows under `data.list`; anything else
    // yields null, which `hasId` turns down.
    auto listOf = [](const std::string& document) {
        const auto reply = core::parseJson(document).value_or(core::Json());
        const auto data = dataOf(reply);
        return data.is_object() ? data.value("list", nlohmann::json()) : nlohmann::json();
    };
    const auto lit = listOf(litDocument);
    const auto resorts = listOf(resortsDocument);
    // An empty list passes, so a document with nothing lit is valid and leaves every resort unlit.
    auto hasId = [](const nlohmann::json& rows) { return rows.is_array() && std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return !fieldText(row, "id").empty(); }); };
    if (!hasId(lit) || !hasId(resorts)) {
        failWith(error, "the lit fields or the resort list has no data.list of rows with an id");
        return nullptr;
    }
    auto state = std::make_shared<State>();
    std::vector<std::string> litIds;
    for (const auto& row : lit) {
        state->lit.push_back(row);
        litIds.push_back(fieldText(row, "id"));
    }
    for (const auto& resort : resorts) {
        if (std::find(litIds.begin(), litIds.end(), fieldText(resort, "id")) != litIds.end())
            continue;
        // `resort["id"]` reads a const value, where the key must exist; the `hasId` check above
        // has seen to that. Name and address fall back to empty text, and type 2 matches the
        // `type` that asks for this list.
        state->unlit.push_back({ { "id", resort["id"] }, { "name", resort.value("name", nlohmann::json("")) },
            { "address", resort.value("address", nlohmann::json("")) }, { "date", "" }, { "type", 2 } });
    }
    auto service = std::shared_ptr<LitFieldService>(new LitFieldService);
    service->m_state = std::move(state);
    return service;
}

void LitFieldService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::userSnowFind, [state](const RecordedRequest& request) {
        const auto body = request.json();
        const auto filter = listFilter(body);
        const std::string name = fieldText(filter, "name");
        std::vector<nlohmann::json> rows;
        // Type 2 asks for the unlit fields; any other type, or none, gives the lit ones.
        for (const auto& row : fieldNumber(filter, "type").value_or(1) == 2 ? state->unlit : state->lit)
            if (name.empty() || fieldText(row, "name").find(name) != std::string::npos)
                rows.push_back(row);
        // Paging comes after the name filter, so `total` and `pages` count the matching rows
        // alone.
        return listPage(body, rows);
    });
}

// --- Market points

struct MarketPointService::State {
    std::vector<nlohmann::json> points;
};

// Here `data` is itself the array, without a `list` inside. Each point needs a `snowResortsId`,
// because the handler selects by it.
std::shared_ptr<MarketPointService> MarketPointService::create(const std::string& document, std::string* error)
{
    const auto reply = core::parseJson(document).value_or(core::Json());
    const auto points = dataOf(reply);
    if (!points.is_array() || !std::all_of(points.begin(), points.end(), [](const nlohmann::json& p) { return !fieldText(p, "snowResortsId").empty(); })) {
        failWith(error, "the market points reply has no data array of points with a snowResortsId");
        return nullptr;
    }
    auto service = std::shared_ptr<MarketPointService>(new MarketPointService);
    auto state = std::make_shared<State>();
    state->points = points.get<std::vector<nlohmann::json>>();
    service->m_state = std::move(state);
    return service;
}

void MarketPointService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::markerPointsGetMarkerPointsList, [state](const RecordedRequest& request) {
        // Without an `id` in the query, the points of all resorts are returned, unpaged.
        const std::string resort = request.queryValue("id");
        nlohmann::json points = nlohmann::json::array();
        for (const auto& point : state->points)
            if (resort.empty() || fieldText(point, "snowResortsId") == resort)
                points.push_back(point);
        return answer(200, "成功", points);
    });
}

// --- Resorts

struct ResortListService::State {
    std::vector<nlohmann::json> resorts;
};

std::shared_ptr<ResortListService> ResortListService::create(const std::string& document, std::string* error)
{
    const auto reply = core::parseJson(document).value_or(core::Json());
    const auto data = dataOf(reply);
    const auto rows = data.is_object() ? data.value("list", nlohmann::json()) : nlohmann::json();
    // Every resort needs both an id and a name, or the document is refused; an empty list is
    // accepted.
    if (!rows.is_array() || !std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& r) { return !fieldText(r, "id").empty() && !fieldText(r, "name").empty(); })) {
        failWith(error, "the resort list has no data.list of rows with an id and a name");
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->resorts = rows.get<std::vector<nlohmann::json>>();
    auto service = std::shared_ptr<ResortListService>(new ResortListService);
    service->m_state = std::move(state);
    return service;
}

void ResortListService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::snowResortsFind, [state](const RecordedRequest& request) {
        const auto body = request.json();
        const std::string name = fieldText(listFilter(body), "name");
        std::vector<nlohmann::json> rows;
        // The name matches anywhere in the resort's name, byte for byte, so case counts. An empty
        // name keeps all resorts.
        for (const auto& resort : state->resorts)
            if (name.empty() || fieldText(resort, "name").find(name) != std::string::npos)
                rows.push_back(resort);
        return listPage(body, rows);
    });
    server.respond(api_routes::snowResortsGetSnowByCity, [state](const RecordedRequest& request) {
        const std::string city = request.queryValue("cityName");
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& resort : state->resorts) {
            // The city is looked for within the address. Unlike the name search above, a missing
            // city matches nothing, so the answer is an empty list.
            if (city.empty() || fieldText(resort, "address").find(city) == std::string::npos)
                continue;
            // Just these five fields go out, each as text, whatever else the stored resort holds.
            rows.push_back({ { "id", fieldText(resort, "id") }, { "name", fieldText(resort, "name") }, { "address", fieldText(resort, "address") },
                { "lat", fieldText(resort, "lat") }, { "lon", fieldText(resort, "lon") } });
        }
        return answer(200, "成功", rows);
    });
}

// --- The demo's documents

namespace {

    // Nullopt means the file could not be opened. An empty file counts as read and is left to the
    // service's own check.
    std::optional<std::string> readDocument(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

}

void installDemoLists(DevServer& server, const std::string& demoDir, std::ostream& warnings, std::function<nlohmann::json()> ownProfile)
{
    std::string error;
    // `error` is captured by reference, so it is read when a warning is written. It is shared by
    // all the services and may still hold an earlier message, hence `read`: the reason is quoted
    // only when the file was read and `create` turned it down.
    auto warn = [&](const std::string& what, const std::string& file, bool read) {
        warnings << "firnaApp: warning: no demo " << what << " (" << demoDir << "/" << file << ": " << (read ? error : std::string("cannot be read")) << ")\n";
    };
    const auto help = readDocument(demoDir + "/help.json");
    // The service lives only for this if/else; after `install` the handlers keep its state going.
    if (auto service = help ? HelpTextService::create(*help, &error) : nullptr)
        service->install(server);
    else
        warn("help pages", "help.json", help.has_value());
    const auto boards = readDocument(demoDir + "/leaderboard.json");
    if (auto service = boards ? LeaderboardService::create(*boards, &error) : nullptr) {
        // Has to come before `install`, which takes its copy of the function then.
        service->setOwnProfile(std::move(ownProfile));
        service->install(server);
    } else
        warn("leaderboards", "leaderboard.json", boards.has_value());
    const auto lit = readDocument(demoDir + "/" + api_routes::userSnowFind.document());
    const auto resorts = readDocument(demoDir + "/" + api_routes::snowResortsFind.document());
    // Needs both documents, as the unlit fields are worked out from the resort list.
    if (auto service = lit && resorts ? LitFieldService::create(*lit, *resorts, &error) : nullptr)
        service->install(server);
    else
        warn("lit snow fields", api_routes::userSnowFind.document(), lit && resorts);
    const auto points = readDocument(demoDir + "/" + api_routes::markerPointsGetMarkerPointsList.document(".GET.json"));
    if (auto service = points ? MarketPointService::create(*points, &error) : nullptr)
        service->install(server);
    else
        warn("market points", api_routes::markerPointsGetMarkerPointsList.document(".GET.json"), points.has_value());
    // Uses the resort text already read for the lit fields, but doesn't depend on that service
    // having been made.
    if (auto service = resorts ? ResortListService::create(*resorts, &error) : nullptr)
        service->install(server);
    else
        warn("resorts", api_routes::snowResortsFind.document(), resorts.has_value());
}

// The help pages, the leaderboards, the lit snow fields, the market points and the resorts answer
// what a request asks for (an id, a period, lit or not, a resort); the leaderboards show the demo
// user as the account's profile says.
DemoModule listsModule()
{
    DemoModule module;
    module.name = "lists";
    module.needs = { "account" };
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        std::ostringstream warnings;
        // Stays empty when there is no account service; the leaderboards then show the names and
        // pictures of their document.
        std::function<nlohmann::json()> profile;
        if (auto account = demo.need<AccountService>("account"))
            profile = [account] { return account->profile(); };
        installDemoLists(demo.server(), demo.demoDir(), warnings, profile);
        // Its lines name the program; the caller says that.
        std::istringstream lines(warnings.str());
        // `rfind` with position 0 tests for a prefix only, and 10 is the length of "firnaApp: ".
        // So "firnaApp: warning: no demo resorts (...)" is noted as "warning: no demo resorts
        // (...)", and a line without the prefix is passed on whole.
        for (std::string line; std::getline(lines, line);)
            demo.note(line.rfind("firnaApp: ", 0) == 0 ? line.substr(10) : line);
        // Returned even when some lists were turned down: those show up as notes only.
        return std::nullopt;
    };
    return module;
}

}
