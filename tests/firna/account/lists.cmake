firna_test_suite(test_firna_lists
    ${CMAKE_CURRENT_LIST_DIR}/../common/widgets/DMWaterfallFlowLayoutTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../circle/FNPersonHomeCollectionCellTests.cpp
)
