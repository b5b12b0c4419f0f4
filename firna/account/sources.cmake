target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNLoginVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOneClickLoginController.cpp
)
