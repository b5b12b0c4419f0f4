# The folders' include graph, at the folder each file stands in and with each folder counting the
# folders inside it, has no cycle; the fixture shows the check fails when one appears, naming the
# includes that make it: two folders including each other (firna/a, firna/b), a loop of three
# folders two levels down (firna/room/one, two and three), which a check of the top folders alone
# would miss, and a loop that only the folder inside one makes (firna/upper/inner includes
# firna/lower, which includes firna/upper).
add_test(NAME include_cycles COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${PROJECT_SOURCE_DIR})
add_test(NAME include_cycles_found COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${CMAKE_CURRENT_LIST_DIR}/fixture)
set_tests_properties(include_cycles_found PROPERTIES PASS_REGULAR_EXPRESSION "firna/a -> firna/b \\(firna/a/A.h includes firna/b/B.h\\)")
add_test(NAME include_cycles_found_deep COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${CMAKE_CURRENT_LIST_DIR}/fixture)
set_tests_properties(include_cycles_found_deep PROPERTIES PASS_REGULAR_EXPRESSION "firna/room/three -> firna/room/one \\(firna/room/three/Three.cpp includes firna/room/one/One.h\\)")
add_test(NAME include_cycles_found_inner COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${CMAKE_CURRENT_LIST_DIR}/fixture)
set_tests_properties(include_cycles_found_inner PROPERTIES PASS_REGULAR_EXPRESSION "firna/upper -> firna/lower \\(firna/upper/inner/Inner.h includes firna/lower/Lower.h\\)")
firna_test_labels(include_cycles program)
firna_test_labels(include_cycles_found program)
firna_test_labels(include_cycles_found_deep program)
firna_test_labels(include_cycles_found_inner program)

# Callbacks hold their object through whileAlive: the tree has none of the old forms, and the
# fixture shows the check fails on each, naming its line (the screen's weakSelf and its weak
# pointer locked by hand; the platform's weakSelf), and leaves alone the platform's own weak
# pointers and the app's other weak pointers.
add_test(NAME callback_styles COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/callback_styles.sh ${PROJECT_SOURCE_DIR})
add_test(NAME callback_styles_refused COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/callback_styles.sh ${CMAKE_CURRENT_LIST_DIR}/fixture/callbacks)
set_tests_properties(callback_styles_refused PROPERTIES
    PASS_REGULAR_EXPRESSION "firna/room/Screen.cpp:4:.*weakSelf\\(this\\).*firna/room/Screen.cpp:6:.*weak.lock\\(\\).*platform/ui/Part.cpp:8:"
    FAIL_REGULAR_EXPRESSION "Screen.cpp:1[0-3]:|Part.cpp:[1-7]:|Clean.cpp|every callback")
firna_test_labels(callback_styles program)
firna_test_labels(callback_styles_refused program)

# Every paged list is made by the list kit: the tree makes and wires no pager by hand, and the
# fixture shows the check fails on a screen that does, naming each line, and leaves alone a list
# made by the kit and the kit itself.
add_test(NAME paged_lists COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/paged_lists.sh ${PROJECT_SOURCE_DIR})
add_test(NAME paged_lists_refused COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/paged_lists.sh ${CMAKE_CURRENT_LIST_DIR}/fixture/pagers)
set_tests_properties(paged_lists_refused PROPERTIES
    PASS_REGULAR_EXPRESSION "firna/room/HandList.cpp:4:.*NetPager::create.*firna/room/HandList.cpp:5:.*setFooterState"
    FAIL_REGULAR_EXPRESSION "KitList.cpp|FNListKit.cpp|every paged list")
firna_test_labels(paged_lists program)
firna_test_labels(paged_lists_refused program)

# The API's paths are written in their one list (api/Paths.h) alone, in the app and the demo
# server; the fixture shows the check names each text of a path in the code, as the list writes it
# and under the API's root, and passes over comments, a path in a longer text and the city list's
# file name.
add_test(NAME api_paths COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/api_paths.sh ${PROJECT_SOURCE_DIR})
add_test(NAME api_paths_refused COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/api_paths.sh ${CMAKE_CURRENT_LIST_DIR}/fixture/apipaths)
set_tests_properties(api_paths_refused PROPERTIES
    PASS_REGULAR_EXPRESSION "firna/room/Screen.cpp:5: \"circle/find\"\ntools/server/Service.cpp:4: \"/app/circle/find\"\ntools/server/Service.cpp:5: \"/app/login/getCode\"\n"
    FAIL_REGULAR_EXPRESSION "Screen.cpp:[1-46]:|Service.cpp:[1-36-9]:|alone")
firna_test_labels(api_paths program)
firna_test_labels(api_paths_refused program)

# The source lists' checks (cmake/SourceLists.cmake) over fixture/lists: a suite whose list names
# both its sources passes; a source no list names fails the configure, named alone (the data/ and
# fixture/ files beside it are no sources); a list that is missing fails it, named with its lister.
foreach(case listed unlisted missing)
    add_test(NAME source_lists_${case} COMMAND ${CMAKE_COMMAND} -DCASE=${case}
        -DSOURCE_LISTS=${PROJECT_SOURCE_DIR}/cmake/SourceLists.cmake -P ${CMAKE_CURRENT_LIST_DIR}/source_lists_case.cmake)
    firna_test_labels(source_lists_${case} program)
endforeach()
set_tests_properties(source_lists_unlisted PROPERTIES PASS_REGULAR_EXPRESSION "never be built.*fixture/lists/suite/BTests.cpp"
    FAIL_REGULAR_EXPRESSION "ATests|Stray|Input")
set_tests_properties(source_lists_missing PROPERTIES
    PASS_REGULAR_EXPRESSION "fixture/lists/suite/gone.cmake, listed in source_lists_case.cmake, is[ \n]+missing")

# The same check over the app's, the platform's and the tools' folders (firna_require_built), on
# the project fixture/built configured afresh: every source named, it configures; with one left
# out of its list (two folders down), the configure fails naming it alone.
foreach(case built unbuilt)
    set(all ON)
    if(case STREQUAL "unbuilt")
        set(all OFF)
    endif()
    add_test(NAME source_lists_${case} COMMAND ${CMAKE_COMMAND} --fresh -S ${CMAKE_CURRENT_LIST_DIR}/fixture/built
        -B ${CMAKE_CURRENT_BINARY_DIR}/source_lists_${case} -DLIST_ALL=${all} -DSOURCE_LISTS=${PROJECT_SOURCE_DIR}/cmake/SourceLists.cmake)
    firna_test_labels(source_lists_${case} program)
endforeach()
set_tests_properties(source_lists_built PROPERTIES PASS_REGULAR_EXPRESSION "Generating done")
set_tests_properties(source_lists_unbuilt PROPERTIES PASS_REGULAR_EXPRESSION "never be built.*app/room/Lost.cpp"
    FAIL_REGULAR_EXPRESSION "App.cpp|Tool.cpp|Generating done")
