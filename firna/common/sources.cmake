target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/LPUserDefaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringCategory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ColorCategory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenScaling.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewCategory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataTimeTool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToolUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageAddressPolicy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ButtonClickRange.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ButtonStyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFieldForbiddenSelect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextViewExtension.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMoney.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNWebPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNWeChatAuth.cpp
)
