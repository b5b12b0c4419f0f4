# Drawing the view tree into pictures (cairo and pango) and the desktop window (SDL2, in the window module).
target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardPanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LibraryThreads.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NamedPictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Picture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DesktopWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HtmlPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shapes.cpp
)
target_compile_definitions(platform PRIVATE FIRNA_FONTCONFIG_FILE="${CMAKE_CURRENT_LIST_DIR}/fonts.conf"
    FIRNA_SOURCE_IMAGES_DIR="${PROJECT_SOURCE_DIR}/assets/images")
target_link_libraries(platform PUBLIC PkgConfig::PANGOCAIRO PRIVATE litehtml gumbo PkgConfig::PUGI PkgConfig::FONTCONFIG)
target_include_directories(platform SYSTEM PRIVATE ${FIRNA_LITEHTML_INCLUDE})
