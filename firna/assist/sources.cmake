target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNAidCenterVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCancelServiceVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachListModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCourseDetailModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCourseDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCourseOrderModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNIntelligentMatchingView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLobbyListPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMatchingResultVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyAppointmentVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyWalletVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPaymentVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNProfessionalCoachVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNReservationCells.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNServiceCompletionVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiAssistantVC.cpp
)
