firna_test_suite(test_firna_net
    ${CMAKE_CURRENT_LIST_DIR}/RequestLayerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FacadeTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UploadTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetPagerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordingApiTests.cpp
)
