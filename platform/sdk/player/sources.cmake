target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameQueue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MovieView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SliderLine.cpp
)
