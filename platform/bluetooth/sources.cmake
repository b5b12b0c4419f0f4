target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bluetooth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedRadio.cpp
)
