target_sources(firna_bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SkiStatsBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingFixBench.cpp
)
target_compile_definitions(firna_bench PRIVATE FIRNA_BENCH_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
