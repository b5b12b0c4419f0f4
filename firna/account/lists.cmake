# Favourites, history and likes; the message list; maintenance requests; the waterfall layout and
# the circle's post tile that these lists show.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../common/widgets/DMWaterfallFlowLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../circle/FNCircleOneModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../circle/FNPersonHomeCollectionCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNListChrome.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFavoriteListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNFavoriteListController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNotificationInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNotificationListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNNotificationCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyNotificationController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceInfoModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceListModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceListCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceListController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMaintenanceServiceVC.cpp
    # The photo picker's stand-in that the maintenance form chooses its pictures with.
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerAlbum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoListUpload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerController.cpp
    # Screens of other areas that these lists open, until their own areas build them.
    ${CMAKE_CURRENT_LIST_DIR}/FNCustomChatViewController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleDetailsLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNImageCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVIideoCircleDetailsVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPostScreens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonHemoHeadView.cpp
)
