firna_test_suite(test_firna_coach
    ${CMAKE_CURRENT_LIST_DIR}/CertificateTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CourseTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoleTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServicesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TalentTests.cpp
)
