target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectLocationModel.cpp
)
