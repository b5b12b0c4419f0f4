# The ski-assist centre, its lobby lists and smart matching, the mine page and preferences, the wallet, course booking, the order confirmation, My appointments and ending an order.
firna_test_suite(test_firna_assist
    ${CMAKE_CURRENT_LIST_DIR}/BookingTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppointmentTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LobbyTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CentreTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WalletTests.cpp
)
