target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppRoot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenLinks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBaseViewCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBaseViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPagedListScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLoginAlertView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionPopView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionCheck.cpp
)
