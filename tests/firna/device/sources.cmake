firna_test_suite(test_firna_device
    ${CMAKE_CURRENT_LIST_DIR}/HelmetFramesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CentralLinkTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevicePopupsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeviceTabTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BindingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConnectedTabTests.cpp
)
