target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNCreationUserModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleOneModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListDataModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonHomeCollectionCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleDetailsLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNImageCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVIideoCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPostScreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleSearchVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAddCircleVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagingViewTableHeaderView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleVC.cpp
)
