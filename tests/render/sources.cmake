# Pictures of the view tree: the renderer's looks probed at points, text placed by its ink, the
# sign-in entry against its reference picture, the runner's pictures.
firna_test_suite(test_render
    ${CMAKE_CURRENT_LIST_DIR}/RendererTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenPictureTests.cpp
)
