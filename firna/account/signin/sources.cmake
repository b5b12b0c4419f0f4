# Sign-in: the phone sign-in screen and the session start, carrier one-click and guest mode, the
# SMS-code screen, registration, forgotten and new password.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNLoginVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNOneClickLoginController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPasswdSetController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNRegisterAccountVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSendCodeCountdown.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVerificationCodeVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFieldLengthLimit.cpp
)
