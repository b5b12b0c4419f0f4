firna_test_suite(test_firna_social_usersig
    ${CMAKE_CURRENT_LIST_DIR}/chat/GenerateTestUserSigTests.cpp
)
target_link_libraries(test_firna_social_usersig PRIVATE OpenSSL::Crypto ZLIB::ZLIB)

firna_test_suite(test_firna_social
    ${CMAKE_CURRENT_LIST_DIR}/teams/TeamLobbyTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teams/TeamScreensTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chat/PrivateChatTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/friends/FriendsAndFollowsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teams/MapAndNearbyTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teams/MatchingTests.cpp
)
