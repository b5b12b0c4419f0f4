# Settings, push switches, privacy and about; the app-version check; the agreement pages; the
# tutorial and service-description lists; the web view stand-in they show their texts in.
firna_test_suite(test_firna_settings
    ${CMAKE_CURRENT_LIST_DIR}/../../../platform/sdk/web/WebViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../app/FNAppVersionCheckTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSettingScreensTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSettingLogOutTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AgreementAndTutorialTests.cpp
)
