target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PushService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserNotificationCenter.cpp
)
