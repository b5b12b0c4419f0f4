target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNSheetGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeResignModel.cpp
)
