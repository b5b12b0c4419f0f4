target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppClassRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTabBarViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabBarBadge.cpp
)
