target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GenerateTestUserSig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSigProvider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserIsTeamModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupChatController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeamMemberListVC.cpp
)
