# The image picker stand-in.
firna_test_suite(test_platform_picker
    ${CMAKE_CURRENT_LIST_DIR}/../../../platform/sdk/picker/ImagePickerTests.cpp
)

# The mine tab, account security and the ends of a sign-in, personal data, the emergency contact.
firna_test_suite(test_firna_mine
    ${CMAKE_CURRENT_LIST_DIR}/FNAccountSecurityTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonalDataTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNEmergencyContactTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyMineTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardSheetTapTests.cpp
)
