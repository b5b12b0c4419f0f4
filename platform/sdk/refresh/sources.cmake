target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RefreshComponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RefreshFooter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RefreshHeader.cpp
)
