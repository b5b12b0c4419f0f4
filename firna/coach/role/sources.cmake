# Roles: the hub and application, the centre and persona data, certificates, display videos.
target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNUserCertificateModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNTeachingAssistantVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNIdentityAuthenticVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCertificationResultVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachCenterVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCoachPersonalDataVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyCertificateVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDisplayVideoVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCertificateModels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNDisplayVideoCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNMyCertificateCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUploadCertificateVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNUploadVideoVC.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVideoFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNVideoModels.cpp
)
