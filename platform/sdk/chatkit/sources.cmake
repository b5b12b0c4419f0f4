target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ChatKitConfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatKitLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConversationList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageCell.cpp
)
