firna_test_suite(test_firna_common_feedback
    ${CMAKE_CURRENT_LIST_DIR}/FeedbackTests.cpp
)
