/*
 * Titles the nearby-people screen once its view has loaded.
 */
#include "firna/social/FNNearbyFriendVC.h"

void FNNearbyFriendVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("附近的人");
}
