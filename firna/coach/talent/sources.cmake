# Ski talents: the service-post composer, own posts, post details, the talent profile.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNTalentServiceType.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPostTimeText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTalentPostModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeachingAssistantPostsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTheContentPostDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingPersonalDetailsCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingPersonalDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTheContentPostCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTheContentPostVC.cpp
)
