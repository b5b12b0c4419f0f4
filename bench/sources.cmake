target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RunLoopBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoPageBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommentPostServerBench.cpp
)
