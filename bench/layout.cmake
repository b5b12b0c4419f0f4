target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WaterfallLayoutBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FeedScrollBench.cpp
)
