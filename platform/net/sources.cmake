target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Reachability.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextSplice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlEncoding.cpp
)
