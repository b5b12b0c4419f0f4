target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Location.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Gpx.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PositionSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LocationManager.cpp
)
