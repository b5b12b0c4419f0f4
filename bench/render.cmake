target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RenderFrameBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapFrameBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReplayEncodeBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebLayoutBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoWindowBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextWindowKeyBench.cpp
)
