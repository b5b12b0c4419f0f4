# Pictures of the view tree and the app's own drawings: the renderer's looks probed at points, text placed by its ink, the
# sign-in entry against its reference picture, the runner's pictures.
firna_test_suite(test_render
    ${CMAKE_CURRENT_LIST_DIR}/RendererTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenPictureTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NamedPicturesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WebPageTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LibraryThreadsTests.cpp
)

# The desktop window needs a display: its tests run as one program under a virtual X server.
add_executable(test_window ${CMAKE_CURRENT_LIST_DIR}/WindowTests.cpp)
target_link_libraries(test_window PRIVATE testsupport firnarunner SDL2::SDL2 GTest::gtest_main)
get_property(window_pch GLOBAL PROPERTY FIRNA_TEST_PCH_HOLDER)
target_precompile_headers(test_window REUSE_FROM ${window_pch})
add_test(NAME test_window COMMAND xvfb-run -a -s "-screen 0 800x1000x24" $<TARGET_FILE:test_window> --gtest_brief=1)
set_tests_properties(test_window PROPERTIES TIMEOUT 300)
firna_test_labels(test_window unit)
