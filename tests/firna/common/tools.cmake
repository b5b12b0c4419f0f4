firna_test_suite(test_firna_common_tools
    ${CMAKE_CURRENT_LIST_DIR}/ZKToolsTests.cpp
)
target_link_libraries(test_firna_common_tools PRIVATE PkgConfig::STB)
