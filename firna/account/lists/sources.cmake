# Favourites, history and likes; the message list; maintenance requests; the waterfall layout and
# the circle's post tile that these lists show.
target_sources(firna PRIVATE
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
)
