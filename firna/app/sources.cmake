target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppClassRegistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppServices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTabBarViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlatformSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TabBarBadge.cpp
)
# Every program linking the app compiles these itself, so the platform is configured and the
# app's services installed before its main (a member of a static library that nothing calls would
# be left out of the link).
target_sources(firna INTERFACE $<BUILD_INTERFACE:${CMAKE_CURRENT_LIST_DIR}/StartPlatformSettings.cpp>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_LIST_DIR}/StartAppServices.cpp>)
