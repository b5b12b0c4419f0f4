target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ReplyDecodeBench.cpp
)
target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CommentsOpenBench.cpp
)
