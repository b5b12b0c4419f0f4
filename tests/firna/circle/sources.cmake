# The circle feeds.
firna_test_suite(test_firna_circle
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListVCTests.cpp
)
