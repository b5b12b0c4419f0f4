target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppFolders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JsonFileStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserDefaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Keychain.cpp
)
