# Positions: the GPX reader, the position source, the location manager, the map view's user
# location, the stopwatch label.
firna_test_suite(test_platform_location
    ${CMAKE_CURRENT_LIST_DIR}/GpxTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PositionSourceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StopwatchLabelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapTilesTests.cpp
)
