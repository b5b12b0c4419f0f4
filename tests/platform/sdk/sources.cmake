firna_test_suite(test_platform_sdk
    ${CMAKE_CURRENT_LIST_DIR}/BannerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalendarTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CategoryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatKitTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FingerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HudTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IMServiceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PopupKeyboardTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RefreshTests.cpp
)

# Movies read, decoded and played (they load the movie module).
firna_test_suite(test_platform_media
    ${CMAKE_CURRENT_LIST_DIR}/MovieTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingTests.cpp
)
