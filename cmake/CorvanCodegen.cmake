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

  # The compiler finds a generated header through the folder's include root
  # (a link to the build folder), so the depfiles name it by that path. Ninja
  # must know that path as an output too: else it judges the files including
  # the header before the header is written again, and rebuilds them only on
  # the next build, after one that linked old objects against new ones.
  file(RELATIVE_PATH out_relative "${PROJECT_BINARY_DIR}" "${ARG_OUTPUT_DIR}")
  string(REPLACE "/" "." out_key "${out_relative}")
  string(FIND "${out_relative}" "/" out_top_end)
  set(aliases "")
  if(out_top_end GREATER 0 AND IS_DIRECTORY "${PROJECT_BINARY_DIR}/include-roots/${out_key}.generated")
    math(EXPR out_below_top "${out_top_end} + 1")
    string(SUBSTRING "${out_relative}" ${out_below_top} -1 out_seen_as)
    foreach(output IN LISTS outputs)
      if(output MATCHES "\\.h$")
        file(RELATIVE_PATH inside "${ARG_OUTPUT_DIR}" "${output}")
        list(APPEND aliases "${PROJECT_BINARY_DIR}/include-roots/${out_key}.generated/${out_seen_as}/${inside}")
      endif()
    endforeach()
  endif()

  get_filename_component(generator_name "${generator_file}" NAME_WE)
  add_custom_command(
    OUTPUT ${outputs}
    BYPRODUCTS ${aliases}
    COMMAND ${command} ${sources}
    DEPENDS ${sources} ${generator_file} ${framework_files}
    COMMENT "Generating ${generator_name} code"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${outputs})
endfunction()
