# Run at build time (cmake -P): writes OUTPUT, a source that names the commit the program is
# built from (with "-modified" when the checkout has changes), and leaves the file alone when the
# commit is the same, so nothing rebuilds for it.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR commit STREQUAL "")
    set(commit "unknown")
else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" diff --quiet HEAD -- RESULT_VARIABLE changed ERROR_QUIET)
    if(NOT changed EQUAL 0)
        string(APPEND commit "-modified")
    endif()
endif()
set(text "// Generated at build time by cmake/BuildCommit.cmake.\nnamespace runner {\nconst char* buildCommit() { return \"${commit}\"; }\n}\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
