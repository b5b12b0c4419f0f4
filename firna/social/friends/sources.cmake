# Friends: profile record, the own home page and its header, friends, block list, follows, fans.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNPostLike.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserHomeGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonalHomeVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonHemoHeadView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMineInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFriendInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFriendsModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaskInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaskListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFollowInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFollowListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaskListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonalFriendCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonFriendListView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaskListCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFanFollowListCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFocusListView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPanelList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFanFollowListVC.cpp
)
