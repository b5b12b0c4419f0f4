target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AuthorizationPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OneClickLogin.cpp
)
