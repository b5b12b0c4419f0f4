# The folders' include graph has no cycle; the fixture (two folders including each other) shows
# the check fails when one appears, naming the includes that make it.
add_test(NAME include_cycles COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${PROJECT_SOURCE_DIR})
add_test(NAME include_cycles_found COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/include_cycles.sh ${CMAKE_CURRENT_LIST_DIR}/fixture)
set_tests_properties(include_cycles_found PROPERTIES PASS_REGULAR_EXPRESSION "firna/a -> firna/b")
firna_test_labels(include_cycles program)
firna_test_labels(include_cycles_found program)
