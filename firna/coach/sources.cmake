# What the coach rooms share: form parts, resort chips, the paged own-list screen, the role
# screens' look and the coach centre's record (the hub shows it, publishing and the public
# coach page read it).
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNResortChips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFormParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOwnList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNRoleLook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachCenterInfoModel.cpp
)
