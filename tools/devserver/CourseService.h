#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

class DevServer;

// The demo server's courses of the signed-in coach (`me`), behind the course requests (POST,
// under /app/): "serveRole/findOne" (`id`), "serveRole/insert" (a course body: `title`,
// `content`, `url`, `snowResortsId` of known resorts, a whole `price` in fen above 0,
// `startTime` not after `endTime` as "yyyy-MM-dd", a text `maxNumber` above 0 and a non-empty
// `dateTimeVOList` of "HH:mm:ss" slots that end after they start), "serveRole/modify" (the same
// with the `id` of one of the coach's courses) and "serveRole/deleted" (`id`). A stored course
// carries its resorts' names (`listVOS`) and its slots as `dateTimesVOList`. The coach's lists:
// "serveRole/find" (the courses, newest first, twenty a page unless `size` says, `data.snowResortsId`
// narrowing to one resort, 0 for any) and "serveOrder/find" (the orders on the coach's courses,
// narrowed by `data.status`, `data.snowResortsId` and `data.phone`, the customer's, when given). Talent service posts:
// "serveRole/insertTalent" (checked: type codes 1–3, title, content, url, known resorts,
// `typeTime` 1 or 2 with "yyyy-MM-dd" days in order, a text `maxNumber` above 0, an
// eleven-digit phone), "serveRole/findList" (the user's own posts), "serveRole/findListAll"
// (`data.userUid`'s posts), "serveRole/findDetail" (`id`, any post) and
// "userPersonaInfo/findOneTalent" (`userUid`, a talent's persona record); "serveRole/deleted"
// removes one of the user's courses or posts. A coach's public page: "userPersonaInfo/findOne"
// (`userUid`, from the document's "coaches"), "serveRole/findServeList" (`data.userUid`'s
// courses), "serveOrder/findList" (their completed orders as ratings) and
// "serveRole/findOneDetail" (`id`, a course, as its booking form: one day a day from its first, or
// the clock's day when that is later, to its last, at most 31, and one day without a date after
// the first; each day with the course's resorts and daily slots, each slot with the people booked
// on it, or full once its coach is booked at that hour elsewhere: at another resort or for another
// of their courses). Bookings of the signed-in user: "wxPay/wxCreateOrder" (`serverRoleId`,
// `snowResortsId` and the slots' ids, all of one day and that resort, none full, begun or twice:
// a slot of today whose start the clock has reached is refused as one of a day gone by, "时段不存在")
// makes a booked order
// (status 1, the amount the price × the slots, the course's id in `serveRoleId`, the user's phone);
// "serveOrder/userList" lists the user's orders by `data.status`, newest first, each with its
// coach's name, picture and phone as they are now;
// "serveOrder/cancel" (`id`, `cancelInfo`) moves one of the user's booked orders to 3 and frees
// its slots, "serveOrder/finish" (`id`, `star` 0–5, `appraise`) to 2.
//
// Start state: the resort list of "snowResorts/find" ({"data": {"list": [{"id", "name"}...]}})
// and a courses document {"me": USER, "courses": [course...], "orders": [order...], "posts":
// [post...], "talents": [persona...], "coaches": [persona with `certificates`...]} whose courses
// and orders are stored as given (a course without `id` gets the next one); an order's booked
// times are its course's (`serveRoleId`) slots of its day and resort, and count on its form.
class CourseService {
public:
    // Nullptr (and `error` set) when a document is not as above.
    static std::shared_ptr<CourseService> create(const std::string& resortsDocument, const std::string& coursesDocument,
        std::string* error = nullptr);
    void install(DevServer& server);
    // A coach's certificates from the document's "coaches" (each coach's `certificates`, whose
    // count is its `number`), an empty list for anyone else.
    nlohmann::json certificatesOf(const std::string& userUid) const;
    // Where the signed-in coach's own record comes from (their persona record with `number`, the
    // count of their certificates; null while they have none): the coach list, the coach page and
    // the appointment cards show the signed-in coach as it says, the document's entry otherwise.
    void setOwnCoach(std::function<nlohmann::json()> record);
    // Where the signed-in user's profile comes from (`phone`, `name`, `avatar`, as they stand): an
    // order they make keeps its phone as the customer's (without it, their coach record's), and
    // their ratings on a coach's page show its name and picture.
    void setOwnProfile(std::function<nlohmann::json()> profile);
    // The signed-in coach's income as the wallet lists it: one row per completed order of theirs
    // ({"code", "name", "amount" in fen, "startTime" and "endTime" "yyyy-MM-dd HH:mm:ss", the
    // order's day with its first slot's start and last slot's end}), the latest service first.
    nlohmann::json income() const;

    // What the requests changed, as a document, and back (a demo that remembers its runs):
    // restoreState checks the document whole and changes nothing unless it is one saveState
    // made; with `apply` false it only checks.
    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);
    // A number that moves whenever what saveState returns may have changed.
    uint64_t changeCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
