firna_test_suite(test_firna_signin
    ${CMAKE_CURRENT_LIST_DIR}/FNLoginVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOneClickLoginControllerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPasswdSetControllerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNRegisterAccountVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVerificationCodeVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginSessionTests.cpp
)
