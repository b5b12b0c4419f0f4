firna_test_suite(test_platform_storage
    ${CMAKE_CURRENT_LIST_DIR}/StorageTests.cpp
)
