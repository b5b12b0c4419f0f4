target_sources(testsupport PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TestClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppHarness.cpp
)
