# The mine tab, account security, personal data and the background picture, the emergency contact.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNUpdateUserNameView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNModifySignatureView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyMineVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMineRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNModifyPhoneView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAccountCanView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAccountSecurityVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNEmergencyContactVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonalDataVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAvatarChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBgImageModificationVC.cpp
)
