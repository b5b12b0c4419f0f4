target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppClassRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBaseViewCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBaseViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNLoginAlertView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTabBarViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabBarBadge.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionPopView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAppVersionCheck.cpp
)
