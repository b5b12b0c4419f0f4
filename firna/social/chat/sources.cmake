# Messaging: the user signature, the team chat, one-to-one chat and private messages.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNMyPrivateMsgVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCustomChatViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GenerateTestUserSig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSigProvider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNGroupChatController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAntiFraudBanner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNEmbeddedChat.cpp
)
