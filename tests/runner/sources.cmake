firna_test_suite(test_runner
    ${CMAKE_CURRENT_LIST_DIR}/RunnerTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DemoDataTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WatchdogTests.cpp
)
target_link_libraries(test_runner PRIVATE firnarunner)
# The demo tours played whole, each stop checked, and the README's picture of the screen a tour
# passes: a program of their own, so that what the other runner tests leave in process-wide
# stand-ins (the album, the radio) does not meet the tours.
firna_test_suite(test_tours
    ${CMAKE_CURRENT_LIST_DIR}/VisibleControlsTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReadmePictureTests.cpp
)
target_link_libraries(test_tours PRIVATE firnarunner)

# The demo tour, played end to end by the program itself on a fresh data folder; the course it
# publishes leaves its event in the phone's calendar there. Every request the tour makes has a
# reply: the app's log holds no 404 from the demo server.
add_test(NAME runner_demo_tour
    COMMAND sh -c "rm -rf \"$1\" && \"$2\" --data-dir \"$1\" --script \"$3\" && grep -q '\"title\":\"单板入门私教课\"' \"$1/calendar/events.jsonl\" && ! grep -E ' 404$|No reply for' \"$1/firna.log\""
        sh ${CMAKE_CURRENT_BINARY_DIR}/tour-data $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR}/tools/devserver/demo/tour.txt)
set_tests_properties(runner_demo_tour PROPERTIES TIMEOUT 300)

# The ski talent's side of the demo, end to end on a fresh data folder.
add_test(NAME runner_talent_tour
    COMMAND sh -c "rm -rf \"$1\" && \"$2\" --data-dir \"$1\" --script \"$3\" && ! grep -E ' 404$|No reply for' \"$1/firna.log\""
        sh ${CMAKE_CURRENT_BINARY_DIR}/talent-data $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR}/tools/devserver/demo/talent-tour.txt)
set_tests_properties(runner_talent_tour PROPERTIES TIMEOUT 300)

# The screens the other two tours pass by, end to end on a fresh data folder.
add_test(NAME runner_screens_tour
    COMMAND sh -c "rm -rf \"$1\" && \"$2\" --data-dir \"$1\" --script \"$3\" && ! grep -E ' 404$|No reply for' \"$1/firna.log\""
        sh ${CMAKE_CURRENT_BINARY_DIR}/screens-data $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR}/tools/devserver/demo/screens-tour.txt)
set_tests_properties(runner_screens_tour PROPERTIES TIMEOUT 300)

# The program as a user starts it: exits, refusals and messages.
add_test(NAME runner_program_checks COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/program_checks.sh $<TARGET_FILE:firnaApp>)
set_tests_properties(runner_program_checks PROPERTIES TIMEOUT 300)
# The prompt at a terminal: Tab, Ctrl-C and Ctrl-D as a person types them.
add_test(NAME runner_prompt COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/prompt_checks.sh $<TARGET_FILE:firnaApp>)
set_tests_properties(runner_prompt PROPERTIES TIMEOUT 300)
# The docs' claims that can go stale, against what they describe.
add_test(NAME runner_docs_checks COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/docs_checks.sh $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set_tests_properties(runner_docs_checks PROPERTIES TIMEOUT 300)
# Every runner line the README and docs/runner.md show works as written.
add_test(NAME runner_docs_walk COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/docs_walk.sh $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR})
set_tests_properties(runner_docs_walk PROPERTIES TIMEOUT 300)
# The scripts keep their builds apart.
add_test(NAME scripts_keep_builds_apart COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/scripts_checks.sh ${PROJECT_SOURCE_DIR})
# The build's progress off a terminal: plain lines, never a minute without one.
add_test(NAME scripts_progress COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/progress_checks.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})

# `cmake --install` puts the program with its libraries, font setup and demo data, and the
# installed program uses only those.
add_test(NAME runner_installed_program
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/installed_checks.sh ${CMAKE_CURRENT_BINARY_DIR}/installed ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
set_tests_properties(runner_installed_program PROPERTIES TIMEOUT 300)

# The demo's kept state through restarts on one data folder: damage, a full disk, a second
# program, tight memory.
add_test(NAME runner_state_checks COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/state_checks.sh $<TARGET_FILE:firnaApp>)
set_tests_properties(runner_state_checks PROPERTIES TIMEOUT 300)
# A sanitised program reserves its sanitizer's shadow memory at its start, terabytes of address
# space that no limit of the tight-memory check leaves room for.
if(FIRNA_SANITIZE OR FIRNA_TSAN)
    set_tests_properties(runner_state_checks PROPERTIES ENVIRONMENT FIRNA_SANITIZED=1)
endif()

# A recording killed mid-way reaches the server at the next start; a failed upload, at the one after.
add_test(NAME runner_journal_checks
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/journal_checks.sh $<TARGET_FILE:firnaApp> ${PROJECT_SOURCE_DIR}/tests/data/gpx/miraski-2015.gpx)
set_tests_properties(runner_journal_checks PROPERTIES TIMEOUT 300)

# The chats of a run killed (SIGKILL) are there at the next start.
add_test(NAME runner_chat_checks COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/chat_checks.sh $<TARGET_FILE:firnaApp>)
set_tests_properties(runner_chat_checks PROPERTIES TIMEOUT 300)

# The program starts light: what it loads before it needs movies, the window and pictures.
firna_test_suite(test_light_start
    ${CMAKE_CURRENT_LIST_DIR}/LightStartTests.cpp
)
target_link_libraries(test_light_start PRIVATE firnarunner)

# The build tree's program and library find their libraries relative to themselves, never in the
# folder the program is run in.
add_test(NAME runner_run_path COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_path_checks.sh $<TARGET_FILE:firnaApp> $<TARGET_FILE:Vistrel> $<TARGET_FILE:platform>)

foreach(test runner_demo_tour runner_talent_tour runner_screens_tour)
    firna_test_labels(${test} program tour)
endforeach()
foreach(test runner_program_checks runner_prompt runner_docs_walk runner_docs_checks runner_installed_program runner_journal_checks runner_chat_checks runner_state_checks runner_run_path scripts_keep_builds_apart scripts_progress)
    firna_test_labels(${test} program)
endforeach()
firna_test_labels(test_tours tour)
# The runner's own tests, the program's checks, the journal's, the chats' and the installed
# program's (which plays the demo tour) play parts of the app by the texts its screens show (`tap
# 开始滑雪`): a change to those texts is guarded by `tour` as well.
foreach(test test_runner runner_program_checks runner_journal_checks runner_chat_checks runner_installed_program)
    firna_test_labels(${test} tour)
endforeach()
firna_test_labels(runner_docs_walk docs tour)
firna_test_labels(runner_docs_checks docs)
