# The image picker stand-in.
firna_test_suite(test_platform_picker
    ${CMAKE_CURRENT_LIST_DIR}/../../platform/sdk/picker/ImagePickerTests.cpp
)
