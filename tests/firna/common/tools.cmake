firna_test_suite(test_firna_common_tools
    ${CMAKE_CURRENT_LIST_DIR}/ZKToolsTests.cpp
)
