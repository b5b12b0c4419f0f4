firna_test_suite(test_firna_common
    ${CMAKE_CURRENT_LIST_DIR}/LPUserDefaultsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringCategoryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ColorCategoryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataTimeToolTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ViewCategoryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PictureNamesTests.cpp
)
# The picture-name check reads the sources and the drawings.
target_compile_definitions(test_firna_common PRIVATE FIRNA_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
