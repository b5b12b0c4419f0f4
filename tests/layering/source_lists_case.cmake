# One case of the source lists' checks (cmake/SourceLists.cmake) over fixture/lists, run in script
# mode: cmake -DCASE=listed|unlisted|missing -DSOURCE_LISTS=cmake/SourceLists.cmake -P THIS
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(root ${CMAKE_CURRENT_LIST_DIR}/fixture/lists)
include(${SOURCE_LISTS})
if(CASE STREQUAL "listed")
    # The list's variables reach this scope, and its two sources are all there are.
    firna_include_lists(fixture/lists/suite/sources.cmake)
    firna_require_listed(${root} ${SUITE_SOURCES})
    message(STATUS "every test source is listed")
elseif(CASE STREQUAL "unlisted")
    firna_require_listed(${root} suite/ATests.cpp)
elseif(CASE STREQUAL "missing")
    firna_include_lists(fixture/lists/suite/sources.cmake fixture/lists/suite/gone.cmake)
else()
    message(FATAL_ERROR "no case ${CASE}")
endif()
