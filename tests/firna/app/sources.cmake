firna_test_suite(test_firna_app_sdk
    ${CMAKE_CURRENT_LIST_DIR}/SdkStandInTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlatformSettingsTests.cpp
)

firna_test_suite(test_firna_app
    ${CMAKE_CURRENT_LIST_DIR}/AppDelegateTests.cpp
)
target_sources(test_firna_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TabShellTests.cpp
)
