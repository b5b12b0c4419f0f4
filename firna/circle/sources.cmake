target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCommentModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCommentListCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNImageCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleUserHomeController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GKDYVideoPortraitView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCommentListView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVIideoCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPostScreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleSearchVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAddCircleVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectFriendView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PagingViewTableHeaderView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleVC.cpp
)
