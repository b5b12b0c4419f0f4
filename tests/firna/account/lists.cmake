firna_test_suite(test_firna_lists
    ${CMAKE_CURRENT_LIST_DIR}/../common/widgets/DMWaterfallFlowLayoutTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../circle/FNPersonHomeCollectionCellTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFavoriteListControllerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyNotificationControllerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ListsEntryTests.cpp
)
