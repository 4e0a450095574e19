include(GoogleTest)
find_package(GTest REQUIRED)

# python3 of the system: its packages (aiosmtpd, ...) are what the test peers use.
find_program(MORVANTILE_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT MORVANTILE_PYTHON)
  find_program(MORVANTILE_PYTHON python3 REQUIRED)
endif()

# morvantile_add_test(name [GUI | CONSOLE] SOURCES ... LIBRARIES ...)
# One executable per library under test; each GoogleTest case is a CTest test. Tests that
# need a window carry the label "gui", share the display one at a time, and start the
# toolkit through the window test main. Window tests of the shell and above also link
# shell_test_support: it answers Orbanex's message boxes (tests/support/MessageBoxAnswers.h)
# and fails a test that shows one it did not expect, instead of waiting for a person. Tests
# whose code waits in the toolkit's event loops without a window (the payment road's) start
# a console application (CONSOLE: console_app_main, tests/monitor/machine).
# A case may take as long as a hang's deadline, beyond the five minutes a test's own wait gives
# what it waits for (kWaitSeconds of tests/support/Waiting.h), so that the wait, not CTest, tells
# what never came; a sound case on a loaded machine ends long before.
set(MORVANTILE_CASE_TIMEOUT 600)
function(morvantile_add_test name)
  cmake_parse_arguments(ARG "GUI;CONSOLE" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MORVANTILE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    MORVANTILE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    MORVANTILE_PYTHON="${MORVANTILE_PYTHON}")
  set(environment "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE gui_test_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT ${MORVANTILE_CASE_TIMEOUT} ENVIRONMENT "${environment}")
  else()
    if(ARG_CONSOLE)
      target_link_libraries(${name} PRIVATE console_app_main)
    else()
      target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${MORVANTILE_CASE_TIMEOUT} ENVIRONMENT "${environment}")
  endif()
endfunction()

# morvantile_test_on_screen(name program screen filter [locale])
# Runs the window tests of `program` that `filter` selects on an X display of their own whose
# screen is `screen` (e.g. 1024x768): the windows open on a screen of that size. With a
# locale ("C", "es_ES.UTF-8"), the program runs in it, found among the locales the tests
# compile into the build folder (monitor_test_locales) when the machine has none of its own.
function(morvantile_test_on_screen name program screen filter)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME ${name}
           COMMAND ${XVFB_RUN} -a -s "-screen 0 ${screen}x24" $<TARGET_FILE:${program}> --gtest_filter=${filter})
  set(environment "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(ARGC GREATER 4)
    list(APPEND environment "LANG=${ARGV4}" "LC_ALL=${ARGV4}" "LOCPATH=${CMAKE_BINARY_DIR}/locales")
    add_dependencies(${program} monitor_test_locales)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT ${MORVANTILE_CASE_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
