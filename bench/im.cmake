target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ImHistoryBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatAppendBench.cpp
)
