target_sources(Vistrel PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/VistrelInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QRReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CBVistrelVC.cpp
)
