target_sources(firnarunner PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Runner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerStart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerScreen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerRadio.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerLocation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerCamera.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerPictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerPrompt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunnerIM.cpp
)
