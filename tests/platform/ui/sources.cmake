firna_test_suite(test_platform_ui
    ${CMAKE_CURRENT_LIST_DIR}/AnimationTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ControlTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HitTestTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageCacheTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageCodecTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LifecycleTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PickerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenDumpTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextFieldTests.cpp
)
target_link_libraries(test_platform_ui PRIVATE ZLIB::ZLIB)
