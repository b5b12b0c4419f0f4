target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNHelmetVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLeaderboardListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLeaderboardVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectTaxiMileageView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingRankModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserSkiingRecordDataModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserSkiingRecordModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HBLockSliderView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HWCircleView.cpp
)
