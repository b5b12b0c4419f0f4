target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNAidCenterVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCourseDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyWalletVC.cpp
)
