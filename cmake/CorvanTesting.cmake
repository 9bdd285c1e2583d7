# Tests: GoogleTest executables, one per folder and kind, discovered by ctest.
#
#   corvan_add_test(<name> LABELS <unit|db|gui|slow...> SOURCES <files...>
#                   [LIBS <targets...>] [GUI] [SERIAL <gtest filter>])
#
# Labels: unit (no server), db (the PostgreSQL cluster that scripts/test
# starts), gui (Qt widgets on the offscreen platform), slow. The tests that
# SERIAL names run alone (ctest's RUN_SERIAL): those that record sound in
# real time lose their first moments when the machine is starved.

include(GoogleTest)
find_package(GTest REQUIRED)

function(corvan_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT;SERIAL" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "corvan_add_test(${name}) needs LABELS")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
    if("slow" IN_LIST ARG_LABELS)
      set(ARG_TIMEOUT 900)
    endif()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    set(main corvan_test_main_gui)
  else()
    set(main corvan_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  corvan_warnings(${name})
  corvan_qt_pch(${name})
  if(ARG_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_SERIAL}"
      PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_SERIAL}"
      PROPERTIES RUN_SERIAL TRUE LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
