target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ImageCropping.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Albumry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaptureDevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoLibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImagePickerController.cpp
)
