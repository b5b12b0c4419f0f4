firna_test_suite(test_platform_net
    ${CMAKE_CURRENT_LIST_DIR}/HttpClientTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlEncodingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextSpliceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReachabilityTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ObjectStoreClientTests.cpp
)
