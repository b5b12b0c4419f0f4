target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNUserInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUserHelmetModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZKTools.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PushTokenUpload.cpp
)
