target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/CustomAnnotationView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CustomAnnotationView2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMarketPointCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMarketPointController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMarketPointMapController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMarketPointModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectCityCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectCityView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectLocationCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectLocationModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSelectLocationVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSnowMapVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSnowParkListController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSnowParkModel.cpp
)
