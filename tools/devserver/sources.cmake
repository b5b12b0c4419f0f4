target_sources(devserver PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DemoServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevServer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpConnections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Replies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TeamService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PersonaService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignInGate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CourseService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CircleService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoUserServices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoMapService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoMapLand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoListServices.cpp
)
