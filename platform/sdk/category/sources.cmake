target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CategoryTitleBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagingView.cpp
)
