# Settings (push switches, privacy, about) with the ends of a sign-in (FNLogOutRoad: the log-out,
# and the phone change and account deletion of account security), the app-version check of the
# base screen, the agreement pages, and the tutorial and service-description lists.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNSettingRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSettingVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLogOutRoad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNotificateStatusModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMessagePushSetVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPrivacySetVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAboutVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserAgreementModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LPBoolAdwepVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTutorialInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTutorialListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTutorialCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTutorialCard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTutorialCardList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUseTutorialVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNServiceDescriptionVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNToturialDetailController.cpp
)
