firna_test_suite(test_firna_pickers
    ${CMAKE_CURRENT_LIST_DIR}/CXDatePickerViewManagerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CXDatePickerViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDateWheelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectDateTimeViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SWCenterDatePickerViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/YLPasswordInputViewTests.cpp
)
