target_sources(testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TestClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppHarness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StandIns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingApi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FakeServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QRPictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestMovies.cpp
)
# QR pictures are made with zxing-cpp's writer.
target_link_libraries(testsupport PRIVATE ZXing::ZXing)
target_compile_definitions(testsupport PRIVATE ZX_USE_UTF8)
