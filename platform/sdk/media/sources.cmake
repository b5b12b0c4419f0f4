target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MovieFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Asset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExportSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageGenerator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Video.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenRecorder.cpp
)
