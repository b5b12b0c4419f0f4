target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunLoop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimerSource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NotificationCenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimeZone.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Calendar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DateFormatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Module.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Crypto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Threads.cpp
)
