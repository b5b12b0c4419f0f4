# Every folder names its sources in its own list (sources.cmake, or one list per part where
# several hands work in one folder); a CMakeLists.txt names its folder's lists. Neither may leave
# a source out without a word: a named list that is missing fails the configure, and so does a
# source that no list names, of the tests (firna_require_listed) as of the app, the platform and
# the tools (firna_require_built).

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
        message(FATAL_ERROR "sources that no list names (they would never be built; name each "
            "in its folder's sources.cmake):\n  ${where}/${shown}")
    endif()
endfunction()

# The sources of TARGET..., its own and those it gives what links it, as absolute paths, in OUT
# (generator expressions left out, but for the path a $<BUILD_INTERFACE:...> names).
function(firna_target_sources out)
    set(all "")
    foreach(target IN LISTS ARGN)
        set(sources "")
        foreach(property IN ITEMS SOURCES INTERFACE_SOURCES)
            get_target_property(named ${target} ${property})
            if(named)
                list(APPEND sources ${named})
            endif()
        endforeach()
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<BUILD_INTERFACE:(.*)>$")
                set(source ${CMAKE_MATCH_1})
            elseif(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE absolute)
            list(APPEND all ${absolute})
        endforeach()
    endforeach()
    set(${out} ${all} PARENT_SCOPE)
endfunction()

# Every target of DIR and the folders below it, in OUT.
function(firna_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        firna_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# firna_require_built(ROOT...): fails the configure when a .cpp file under one of the ROOT folders
# (paths from the top) is a source of no target of the project, as firna_require_listed does for
# the tests. Called once every target exists.
function(firna_require_built)
    firna_targets_below(${PROJECT_SOURCE_DIR} targets)
    firna_target_sources(sources ${targets})
    foreach(root IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH root BASE_DIRECTORY ${PROJECT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE absolute)
        firna_require_listed(${absolute} ${sources})
    endforeach()
endfunction()
