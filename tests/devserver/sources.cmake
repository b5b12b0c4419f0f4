firna_test_suite(test_devserver
    ${CMAKE_CURRENT_LIST_DIR}/DevServerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoStateTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoServerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoFolderTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TlsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RepliesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignInGateTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TeamServiceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PersonaServiceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CourseServiceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoUserServicesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CircleServiceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoMapServiceTests.cpp
)
target_link_libraries(test_devserver PRIVATE OpenSSL::SSL OpenSSL::Crypto)
