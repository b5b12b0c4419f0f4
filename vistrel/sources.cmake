target_sources(Vistrel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/VistrelInfo.cpp
)
