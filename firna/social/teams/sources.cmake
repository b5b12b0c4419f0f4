# Teams: status, lobby, create or join, the team page, members' map, history, nearby skiers,
# random matching and its popups.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserIsTeamModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamTabRoot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFailJoinTeamView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNInviteTeamView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFriendGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOneToOneGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMatchingModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMatchingCardLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNRandomMatchingView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMatchFriendsView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectTeammateLevelView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamHistoryVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberDataModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberListCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNearbyFriendVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNearbyFriendCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNearbyFriendModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLocationMapVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNListGpsModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamHistoryDataModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamHistoryModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamHistoryCell.cpp
)
