target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DSBaActivityView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DSBeiAnimationLoading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserFeedback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LPNoDataView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyTableView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewToast.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSearchCapsule.cpp
)
