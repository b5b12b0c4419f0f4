# Every folder names its sources in its own list (sources.cmake, or one list per part where
# several hands work in one folder); a CMakeLists.txt names its folder's lists. Neither may leave
# a source out without a word: a named list that is missing fails the configure, and so does a
# test source that no list names (firna_require_listed).

# firna_include_lists(LIST...): includes each list, a path from the calling CMakeLists.txt's
# folder, in the caller's scope; a missing one fails the configure and names the file that lists it.
macro(firna_include_lists)
    foreach(firna_list IN ITEMS ${ARGN})
        if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${firna_list})
            file(RELATIVE_PATH firna_lister ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
            file(RELATIVE_PATH firna_missing ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/${firna_list})
            message(FATAL_ERROR "${firna_missing}, listed in ${firna_lister}, is missing: "
                "its sources would not be built (remove it from the list or restore it)")
        endif()
        include(${CMAKE_CURRENT_LIST_DIR}/${firna_list})
    endforeach()
endmacro()

# firna_require_listed(ROOT LISTED...): fails the configure when a .cpp file under ROOT is not one
# of LISTED (absolute paths, or paths from ROOT), naming every such file. Files in a folder named
# `data` or `fixture` are what the tests read, not sources, and need no list.
function(firna_require_listed root)
    set(listed "")
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${root} NORMALIZE OUTPUT_VARIABLE absolute)
        list(APPEND listed ${absolute})
    endforeach()
    # A new source makes the build look again (script mode, the checks' own tests, has no build).
    set(again CONFIGURE_DEPENDS)
    if(CMAKE_SCRIPT_MODE_FILE)
        set(again "")
    endif()
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${again} ${root}/*.cpp)
    set(unlisted "")
    foreach(source IN LISTS found)
        file(RELATIVE_PATH relative ${root} ${source})
        if(relative MATCHES "(^|/)(data|fixture)/")
            continue()
        endif()
        if(NOT source IN_LIST listed)
            list(APPEND unlisted ${relative})
        endif()
    endforeach()
    if(unlisted)
        file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${root})
        list(JOIN unlisted "\n  ${where}/" shown)
        message(FATAL_ERROR "test sources that no list names (they would never be built; name each "
            "in its folder's sources.cmake):\n  ${where}/${shown}")
    endif()
endfunction()

# The sources of TARGET..., as absolute paths, in OUT (generator expressions left out).
function(firna_target_sources out)
    set(all "")
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE absolute)
            list(APPEND all ${absolute})
        endforeach()
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()
