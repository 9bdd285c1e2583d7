# Code generated at build time from declarative sources.
#
#   corvan_codegen(TARGET <target> GENERATOR <name or path to a .py file>
#                  SOURCES <declarative files...> [OUTPUT_DIR <dir>])
#
# The generator is asked for its list of outputs at configure time; the
# declarative sources are configure dependencies, so adding a table or a query
# family re-runs that step. At build time the outputs are regenerated whenever
# a source or the generator itself changes. The generator rewrites only the
# files whose text changed, so an edit to one table recompiles only its files.

find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)

set(CORVAN_CODEGEN_DIR "${PROJECT_SOURCE_DIR}/tools/codegen")

function(corvan_codegen)
  cmake_parse_arguments(ARG "" "TARGET;GENERATOR;OUTPUT_DIR" "SOURCES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_GENERATOR OR NOT ARG_SOURCES)
    message(FATAL_ERROR "corvan_codegen needs TARGET, GENERATOR and SOURCES")
  endif()
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  endif()

  set(sources "")
  foreach(s IN LISTS ARG_SOURCES)
    get_filename_component(abs "${s}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${abs}")
  endforeach()

  if(ARG_GENERATOR MATCHES "\\.py$")
    get_filename_component(generator_file "${ARG_GENERATOR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  else()
    set(generator_file "${CORVAN_CODEGEN_DIR}/generators/${ARG_GENERATOR}.py")
  endif()
  file(GLOB framework_files "${CORVAN_CODEGEN_DIR}/*.py")
  set(command "${Python3_EXECUTABLE}" "${CORVAN_CODEGEN_DIR}/codegen.py"
      "${generator_file}" --out "${ARG_OUTPUT_DIR}")

  execute_process(
    COMMAND ${command} --list-outputs ${sources}
    OUTPUT_VARIABLE outputs
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "code generation (${ARG_GENERATOR}) failed:\n${errors}")
  endif()
  string(STRIP "${outputs}" outputs)
  string(REPLACE "\n" ";" outputs "${outputs}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${sources} ${generator_file} ${framework_files})

  get_filename_component(generator_name "${generator_file}" NAME_WE)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${command} ${sources}
    DEPENDS ${sources} ${generator_file} ${framework_files}
    COMMENT "Generating ${generator_name} code"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${outputs})
endfunction()
