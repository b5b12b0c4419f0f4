firna_test_suite(test_firna_common_widgets
    ${CMAKE_CURRENT_LIST_DIR}/FNSheetGeometryTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeResignModelTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBasePopupViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeResignViewTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ButtonHelpersTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputSheetTests.cpp
)
