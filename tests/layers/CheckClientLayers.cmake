# Configures and builds the probe client (client/low below client/high, made
# with corvan_client_piece): as declared, with low including high, with low
# depending on high (declared, or linked after its declaration), and with a
# library of low that is not declared as a piece.
function(configure)
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${PROBE_SOURCE}" -B "${PROBE_BUILD}" -G Ninja
                          "-DCMAKE_CXX_COMPILER=${COMPILER}" "-DCORVAN_CMAKE_DIR=${CORVAN_CMAKE_DIR}"
                          # Every option anew (the cache keeps the last run's); the later -D wins.
                          -DPROBE_UPWARD=OFF -DPROBE_LATER=OFF -DPROBE_LINKED_LATER=OFF -DPROBE_UNDECLARED=OFF ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(configure_rc ${rc} PARENT_SCOPE)
  # CMake wraps its messages: matched as one line.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}${errors}")
  set(configure_output "${flat}" PARENT_SCOPE)
endfunction()
function(build)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${PROBE_BUILD}" --clean-first
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(build_rc ${rc} PARENT_SCOPE)
  set(build_output "${output}${errors}" PARENT_SCOPE)
endfunction()

configure(-DPROBE_UPWARD=OFF -DPROBE_LATER=OFF)
build()
if(NOT configure_rc EQUAL 0 OR NOT build_rc EQUAL 0)
  message(FATAL_ERROR "the probe client as declared does not build:\n${configure_output}\n${build_output}")
endif()

configure(-DPROBE_UPWARD=ON -DPROBE_LATER=OFF)
build()
if(NOT build_output MATCHES "high/High.h: No such file or directory")
  message(FATAL_ERROR "client/low can include client/high:\n${build_output}")
endif()

configure(-DPROBE_UPWARD=OFF -DPROBE_LATER=ON)
if(configure_rc EQUAL 0 OR NOT configure_output MATCHES "probe_low depends on probe_high, which is not a client piece")
  message(FATAL_ERROR "client/low could depend on client/high:\n${configure_output}")
endif()

configure(-DPROBE_UPWARD=OFF -DPROBE_LATER=OFF -DPROBE_LINKED_LATER=ON)
if(configure_rc EQUAL 0 OR NOT configure_output MATCHES "probe_low depends on probe_high, which is not a client piece")
  message(FATAL_ERROR "client/low could link client/high after its declaration:\n${configure_output}")
endif()

configure(-DPROBE_UPWARD=OFF -DPROBE_LATER=OFF -DPROBE_LINKED_LATER=OFF -DPROBE_UNDECLARED=ON)
if(configure_rc EQUAL 0 OR NOT configure_output MATCHES "probe_low_extra .* not declared with corvan_client_piece")
  message(FATAL_ERROR "client/low could hold a library outside the layer check:\n${configure_output}")
endif()
