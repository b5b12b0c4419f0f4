firna_test_suite(test_firna_social_usersig
    ${CMAKE_CURRENT_LIST_DIR}/GenerateTestUserSigTests.cpp
)
target_link_libraries(test_firna_social_usersig PRIVATE OpenSSL::Crypto ZLIB::ZLIB)

firna_test_suite(test_firna_social
    ${CMAKE_CURRENT_LIST_DIR}/TeamLobbyTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TeamScreensTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrivateChatTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FriendsAndFollowsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapAndNearbyTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MatchingTests.cpp
)
