# Preprocesses one include with the include directories a piece compiles with
# and checks that it is found (a lower or the own folder) or not found (a
# higher or sideways folder).
function(probe piece header expectation)
  file(STRINGS "${WORK_DIR}/${piece}.includes" dirs)
  list(TRANSFORM dirs PREPEND "-I")
  file(WRITE "${WORK_DIR}/probe.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${COMPILER}" -std=c++20 -E -o /dev/null ${dirs} "${WORK_DIR}/probe.cpp"
                  RESULT_VARIABLE rc ERROR_VARIABLE errors)
  if(expectation STREQUAL "found" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${piece} cannot include ${header}:\n${errors}")
  elseif(expectation STREQUAL "hidden" AND NOT errors MATCHES "${header}: No such file or directory")
    message(SEND_ERROR "${piece} can include ${header}, a folder above or beside it (${rc})\n${errors}")
  endif()
endfunction()

probe(corvan_support   "support/QDError.h"        found)
probe(corvan_support   "database/QDSession.h"     hidden)   # the layer above
probe(corvan_database  "support/QDError.h"        found)    # the layer below
probe(corvan_database  "database/QDSession.h"     found)
probe(corvan_database  "access/CorvanQueries.h"   hidden)
probe(corvan_messaging "support/PropertyList.h"   found)
probe(corvan_messaging "database/QDSession.h"     hidden)   # beside it
