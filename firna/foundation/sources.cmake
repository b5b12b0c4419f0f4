target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LPUserDefaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServerRoots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserFeedback.cpp
)
