# The circle feeds, the circle tab, the image post, the comment thread on both its screens, the video post with its player and comment sheet, another user's circle home.
firna_test_suite(test_firna_circle
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleListVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleSearchVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNAddCircleVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCommentListCellTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommentThreadTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNImageCircleDetailsVCTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FNCircleUserHomeControllerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VideoPostTests.cpp
)
