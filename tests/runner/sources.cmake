firna_test_suite(test_runner
    ${CMAKE_CURRENT_LIST_DIR}/RunnerTests.cpp
)
