# The circle feeds and the circle tab.
firna_test_suite(test_firna_circle
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleVCTests.cpp
)
