/*
 * Lists the skiers around a position and sends invitations from the rows. Loading asks for the
 * list at once if a position was given, otherwise after a single locating run. A tap on a row's
 * button arrives through the cell's block, and a successful invitation leads back to the list
 * request, which replaces `ArrList` and reloads the table. Both requests return at once while
 * `myLocation` is empty.
 */
#include "firna/social/teams/FNNearbyFriendVC.h"

#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/teams/FNNearbyFriendCell.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/NavigationController.h"

#include <cstdio>

FNNearbyFriendVC::~FNNearbyFriendVC()
{
    // Null when the caller gave a position, since locateOnce never ran.
    if (m_locator)
        m_locator->stopUpdatingLocation();
}

void FNNearbyFriendVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("附近滑友");
    tableview = FNListKit::makeTable(*view(), view()->bounds(), this);
    if (myLocation)
        requestannexWithParam();
    else
        locateOnce();
}

void FNNearbyFriendVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The team page below hides the bar; this screen has a title and a back button.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

void FNNearbyFriendVC::locateOnce()
{
    m_locator = maps::GeoLocationManager::create();
    m_locator->requestLocation(false,
        core::whileAlive(this, [](FNNearbyFriendVC& self, std::optional<loc::Location> fix, std::optional<maps::ReGeocode>, std::optional<maps::GeoLocationError>) {
            // Without a fix `myLocation` stays empty, so no list is asked for.
            if (!fix)
                return showLoadingMeg(*self.view(), "未能获取您的位置", 1);
            self.myLocation = fix;
            self.requestannexWithParam();
        }));
}

// The caller names the keys because the two requests differ: "latitude"/"longitude" for the list,
// "lat"/"lon" for an invitation. Values go as text with six decimals, 45.5 as "45.500000". Both
// callers check `myLocation` first, so the zeros are not sent.
core::Json FNNearbyFriendVC::coordinates(const char* latitudeKey, const char* longitudeKey) const
{
    char latitude[48];
    char longitude[48];
    std::snprintf(latitude, sizeof latitude, "%f", myLocation ? myLocation->coordinate.latitude : 0.0);
    std::snprintf(longitude, sizeof longitude, "%f", myLocation ? myLocation->coordinate.longitude : 0.0);
    return core::Json { { latitudeKey, latitude }, { longitudeKey, longitude } };
}

void FNNearbyFriendVC::requestannexWithParam()
{
    if (!myLocation)
        return;
    apiClients().teams.requestannexWithParam(coordinates("latitude", "longitude"), core::whileAlive(this, [](FNNearbyFriendVC& self, bool success, const core::Json& reply) {
        if (self.toastRequestProblem(success, reply))
            return;
        // Replaced before the reload, because the table's callbacks read the row count and models
        // from it.
        self.ArrList = FNNearbyFriendModel::arrayFromJson(NetResponseEnvelope::dataOf(reply));
        self.tableview->reloadData();
    }));
}

void FNNearbyFriendVC::requestuserInviteTeamInsertWithParam(const FNNearbyFriendModel& skier)
{
    if (!myLocation)
        return;
    core::Json body = coordinates("lat", "lon");
    body["userId"] = skier.userUid;
    apiClients().teams.requestuserInviteTeamInsertWithParam(body, core::whileAlive(this, [](FNNearbyFriendVC& self, bool success, const core::Json& reply) {
        // A failed invitation leaves the rows as they were.
        if (!self.toastRequestProblem(success, reply))
            self.requestannexWithParam();
    }));
}

double FNNearbyFriendVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNScaledLength(92);
}

std::shared_ptr<ui::TableViewCell> FNNearbyFriendVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNNearbyFriendCell>(table);
    cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
    // Set on every cell handed out, as cells are reused. The cell passes its own model, so no row
    // index has to stay valid until the tap.
    cell->block = core::whileAlive(this, &FNNearbyFriendVC::requestuserInviteTeamInsertWithParam);
    return cell;
}

void FNNearbyFriendVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}
