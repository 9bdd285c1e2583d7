# Tests: GoogleTest executables, one per folder, discovered by ctest.
#
#   corvan_add_test(<name> LABELS <unit|db|gui|slow...> SOURCES <files...>
#                   [LIBS <targets...>] [GUI] [SERIAL <gtest filter>]
#                   [ISOLATED <suites...>])
#   corvan_add_test_part(<name> LABELS <labels...> SOURCES <files...>
#                        [LIBS <targets...>] [TIMEOUT <seconds>])
#
# A part puts the tests of other files, with labels (and a time-out) of their
# own, into the same executable: every executable costs the build a moc run,
# a batch that parses the headers again and a link, so a folder's tests share
# one. ctest still labels each test by the part its suite was written in.
#
# Labels: unit (no server), db (the PostgreSQL cluster that scripts/test
# starts), gui (Qt widgets on the offscreen platform), slow. The tests that
# SERIAL names run alone (ctest's RUN_SERIAL): those that record sound in
# real time lose their first moments when the machine is starved. A ctest test
# is a suite (below); the suites named ISOLATED run each test in a process of
# its own. Every test program must also pass run whole in one process
# (CORVAN_WHOLE_PROGRAMS in scripts/test): a test that leaves process-wide
# state behind (shared panels, caches, fixed rows) is mended, not isolated.
# The tour's long tests are isolated only so that they run side by side.

find_package(GTest REQUIRED)

# A test's time-out: the one given, else two minutes, a quarter of an hour
# for slow tests.
function(_corvan_test_timeout variable labels)
  if(NOT ${variable})
    set(timeout 120)
    if("slow" IN_LIST labels)
      set(timeout 900)
    endif()
    set(${variable} ${timeout} PARENT_SCOPE)
  endif()
endfunction()

function(corvan_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT;SERIAL" "LABELS;SOURCES;LIBS;ISOLATED" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "corvan_add_test(${name}) needs LABELS")
  endif()
  _corvan_test_timeout(ARG_TIMEOUT "${ARG_LABELS}")
  add_executable(${name} ${ARG_SOURCES})
  set_property(TARGET ${name} PROPERTY CORVAN_TEST_EXCLUDED_SUITES "")
  if(ARG_GUI)
    set(main corvan_test_main_gui)
  else()
    set(main corvan_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  corvan_warnings(${name})
  corvan_qt_pch(${name})
  # After the folder's parts, which take their suites out of this discovery.
  set_property(TARGET ${name} PROPERTY CORVAN_TEST_ISOLATED_SUITES "${ARG_ISOLATED}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _corvan_discover_tests [[${name}]] [[${ARG_LABELS}]] [[${ARG_TIMEOUT}]] [[${ARG_SERIAL}]])")
endfunction()

function(_corvan_discover_tests name labels timeout serial)
  get_property(excluded TARGET ${name} PROPERTY CORVAN_TEST_EXCLUDED_SUITES)
  get_property(isolated TARGET ${name} PROPERTY CORVAN_TEST_ISOLATED_SUITES)
  set(isolated_filters "")
  foreach(suite IN LISTS isolated)
    list(APPEND isolated_filters "${suite}.*")
  endforeach()
  set(exclusions ${excluded} ${isolated_filters})
  if(serial)
    list(APPEND exclusions ${serial})
  endif()
  set(filter "*")
  if(exclusions)
    list(JOIN exclusions ":" joined)
    set(filter "-${joined}")
  endif()
  _corvan_add_suite_tests(${name} "${filter}" "${labels}" ${timeout} "" FALSE)
  if(serial)
    _corvan_add_suite_tests(${name} "${serial}" "${labels}" ${timeout} "RUN_SERIAL TRUE" FALSE)
  endif()
  if(isolated_filters)
    list(JOIN isolated_filters ":" joined)
    _corvan_add_suite_tests(${name} "${joined}" "${labels}" ${timeout} "" TRUE)
  endif()
endfunction()

# One ctest test per suite, found when ctest starts (the executable lists its
# tests): a suite's tests run in one process and share its database, which
# spares a process start (the program's hundred-odd shared libraries) and a
# database copy per test. scripts/test -R selects suites; CORVAN_TEST_FILTER
# (a GoogleTest filter) narrows them to single tests.
function(_corvan_add_suite_tests name list_filter labels timeout serial per_test)
  get_property(count TARGET ${name} PROPERTY CORVAN_TEST_DISCOVERIES)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${name} PROPERTY CORVAN_TEST_DISCOVERIES ${count})
  set(executable "$<TARGET_FILE:${name}>")
  set(working_dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_${count}.cmake")
  set(run_exclusions "")
  if(list_filter MATCHES "^-")
    set(run_exclusions "${list_filter}")
  endif()
  list(JOIN labels ";" labels)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/CorvanSuiteTests.cmake.in"
    "${CMAKE_CURRENT_BINARY_DIR}/${name}_include_${count}.cmake.in" @ONLY)
  file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include_${count}.cmake"
    INPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}_include_${count}.cmake.in")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
    "${CMAKE_CURRENT_BINARY_DIR}/${name}_include_${count}.cmake")
endfunction()

function(corvan_add_test_part name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABELS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "corvan_add_test_part(${name}) needs LABELS and SOURCES")
  endif()
  _corvan_test_timeout(ARG_TIMEOUT "${ARG_LABELS}")
  target_sources(${name} PRIVATE ${ARG_SOURCES})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  # The part's suites, read from its files (a parameterised suite is named
  # after its instantiation's prefix).
  set(suites "")
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/${source}" heads REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
    foreach(head IN LISTS heads)
      string(REGEX REPLACE "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+),.*" "\\1;\\2" parsed "${head}")
      list(GET parsed 0 kind)
      list(GET parsed 1 suite)
      if(kind STREQUAL "TEST_P")
        list(APPEND suites "*/${suite}.*")
      else()
        list(APPEND suites "${suite}.*")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "corvan_add_test_part(${name}): no tests found in ${ARG_SOURCES}")
  endif()
  set_property(TARGET ${name} APPEND PROPERTY CORVAN_TEST_EXCLUDED_SUITES ${suites})
  list(JOIN suites ":" filter)
  _corvan_add_suite_tests(${name} "${filter}" "${ARG_LABELS}" ${ARG_TIMEOUT} "" FALSE)
endfunction()
