# Courses: the course record and calendar, publishing, my services, order tabs, the coach page.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNMyServiceVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserServiceInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCalendarManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPublishingServiceVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNServiceOrderModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCourseCardParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNServiceCells.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNServiceTabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsCourseCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsCertificateCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsVideoCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsEvaluateCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsTab.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsCourseVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsCertificateVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsVideoVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsEvaluateVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachDetailsVC.cpp
)
