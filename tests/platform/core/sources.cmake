firna_test_suite(test_platform_core
    ${CMAKE_CURRENT_LIST_DIR}/RunLoopTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotificationCenterTests.cpp
)
