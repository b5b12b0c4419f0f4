firna_test_suite(test_firna_common
    ${CMAKE_CURRENT_LIST_DIR}/LPUserDefaultsTests.cpp
)
