# Ski recording: the session figures, the record and its track point list, the slider and the
# ring, and the live recording screen.
firna_test_suite(test_firna_skiing
    ${CMAKE_CURRENT_LIST_DIR}/SkiingSessionTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkiingRecordTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SliderAndRingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSkiingVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LeaderboardTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordScreensTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SkiingHomeTests.cpp
)
