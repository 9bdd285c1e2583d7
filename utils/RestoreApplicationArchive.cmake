# Packs the restore application: "CorvanRestore.app" holding what the
# manifest names (one "<file>|<place in the bundle>" per line), as a
# bzip2-compressed tar archive. Run by the build with -DMANIFEST, -DSTAGE and
# -DARCHIVE.
file(REMOVE_RECURSE "${STAGE}")
set(bundle "${STAGE}/CorvanRestore.app")
file(MAKE_DIRECTORY "${bundle}/Contents")
file(STRINGS "${MANIFEST}" entries)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 source)
  list(GET parts 1 place)
  get_filename_component(folder "${bundle}/${place}" DIRECTORY)
  get_filename_component(name "${source}" NAME)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY "${source}" DESTINATION "${folder}")
  if(NOT "${folder}/${name}" STREQUAL "${bundle}/${place}")
    file(RENAME "${folder}/${name}" "${bundle}/${place}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cjf "${ARCHIVE}.partial" --format=gnutar CorvanRestore.app
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not pack the restore application: ${result}")
endif()
file(RENAME "${ARCHIVE}.partial" "${ARCHIVE}")
