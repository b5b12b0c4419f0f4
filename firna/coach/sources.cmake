# What the coach rooms share: form parts, resort chips, the paged own-list screen.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNResortChips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFormParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOwnList.cpp
)
