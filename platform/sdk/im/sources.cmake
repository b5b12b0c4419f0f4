target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IMKept.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IMManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IMMessaging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IMStore.cpp
)
