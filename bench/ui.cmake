target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TableScrollBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommentTableBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SearchPageBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextTypingBench.cpp
)
