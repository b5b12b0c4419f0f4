firna_test_suite(test_platform_bluetooth
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedRadioTests.cpp
)
