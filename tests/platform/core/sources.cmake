firna_test_suite(test_platform_core
    ${CMAKE_CURRENT_LIST_DIR}/RunLoopTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotificationCenterTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JsonTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateTests.cpp
)
