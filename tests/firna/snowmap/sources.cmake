# The snow map, its marker views, the market points and the position by city.
firna_test_suite(test_firna_snowmap
    ${CMAKE_CURRENT_LIST_DIR}/SnowMapTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PositionByCityTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SnowParkTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResortPickerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LitFieldsTests.cpp
)
