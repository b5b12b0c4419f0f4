# Pickers and the digit password input.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CXCategory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDateWheel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CXDatePickerViewManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNWheelSheet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CXDatePickerView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectDateTimeView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SWCenterDatePickerView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/YLPasswordInputViewConfigure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/YLPasswordInputView.cpp
)
