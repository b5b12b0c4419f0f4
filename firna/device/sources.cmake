target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNBluetoothGuideView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNConnectSmartDeviceView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDeviceColorPickerView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDeviceFoundView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDeviceVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNHelmetFrames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNHelmetReceiver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSearchDeviceView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNSmartButtonVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUnbindDeviceView.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GJLBTCentralManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GJLightBlueTooth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WSColorImageView.cpp
)
