# Popups, the code input, and the button, text-view and text-field helpers they stand on.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNPersonHomeCollectionCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSheetGeometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNBasePopupView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDropOutLineView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDropdownMotion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAlertMessageView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNChangeNameView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeResignModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KLCodeResignView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DMWaterfallFlowLayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNListKit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNPictureStrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerAlbum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoListUpload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerCamera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoEditorController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhotoPickerSheet.cpp
)
