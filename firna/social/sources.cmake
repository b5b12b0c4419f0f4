target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GenerateTestUserSig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSigProvider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserIsTeamModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupChatController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamTabRoot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMineInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFailJoinTeamView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNInviteTeamView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFriendGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOneToOneGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamHistoryVC.cpp
)
