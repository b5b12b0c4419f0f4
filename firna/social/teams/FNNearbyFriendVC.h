#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/teams/FNNearbyFriendModel.h"
#include "platform/location/Location.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <vector>

namespace maps {
class GeoLocationManager;
}

// "附近滑友": the skiers the server finds near `myLocation` (set by the caller), each with an
// invite button. An invitation is sent with the user's position; after it the list is asked for
// again, so every row's state comes from the server. Opened without a position, the screen asks
// the phone once for one and lists when it comes: no request ever carries a made-up position.
class FNNearbyFriendVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ~FNNearbyFriendVC() override;

    std::optional<loc::Location> myLocation;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void requestannexWithParam();
    void requestuserInviteTeamInsertWithParam(const FNNearbyFriendModel& skier);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void locateOnce();
    // The position's coordinates as the server reads them ("%f").
    core::Json coordinates(const char* latitudeKey, const char* longitudeKey) const;

    std::vector<FNNearbyFriendModel> ArrList;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<maps::GeoLocationManager> m_locator;
};
