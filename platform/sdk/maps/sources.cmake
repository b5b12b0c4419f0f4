target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MapPrivacy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MapDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TileLayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GeoLocation.cpp
)
