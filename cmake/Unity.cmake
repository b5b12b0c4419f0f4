# Unity batches (FIRNA_UNITY): a few sources of a target compiled as one, so the heavy headers and
# the templates they instantiate are compiled once a batch. A source whose file-local helpers share
# a name with another source's, or whose C headers define plain-named macros (jpeglib's TRUE, LOCAL,
# GLOBAL ...), compiles on its own: it is listed here by its path from the top.
set(FIRNA_UNITY_ALONE
    firna/coach/courses/FNPublishingServiceVC.cpp
    tools/devserver/PersonaService.cpp
    tools/devserver/CourseService.cpp
    firna/common/widgets/SWCenterDatePickerView.cpp
    firna/coach/talent/FNTheContentPostDetailsVC.cpp
    firna/coach/talent/FNTeachingAssistantPostsVC.cpp
    firna/coach/talent/FNSkiingPersonalDetailsVC.cpp
    firna/coach/role/FNDisplayVideoVC.cpp
    platform/sdk/push/UserNotificationCenter.cpp
    platform/render/TextDrawing.cpp
    platform/ui/ImageCodec.cpp
)

# Called once every target exists (firna_targets_below is in SourceLists.cmake): marks the listed sources in each target that compiles them.
function(firna_unity_finish)
    if(NOT FIRNA_UNITY)
        return()
    endif()
    firna_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(file IN LISTS FIRNA_UNITY_ALONE)
            set(path ${PROJECT_SOURCE_DIR}/${file})
            foreach(source IN LISTS sources)
                get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${source_dir})
                if(absolute STREQUAL path)
                    set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
