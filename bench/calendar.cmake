target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CalendarBench.cpp
)
