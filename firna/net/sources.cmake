target_sources(firna PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FNRequestErrorModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpApi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MoninNet.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetApiManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetInstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetPager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetRequestEnty.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetRequestManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NetResponseEnvelope.cpp
)
