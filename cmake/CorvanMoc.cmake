# AUTOMOC through cmake/MocWithoutSystemIncludes.sh.in: the same output for
# every header of ours (checked header by header against plain moc when it
# was introduced), at about an eighth of moc's time, which had been an eighth
# of a cold build. CORVAN_PLAIN_MOC=ON runs moc as it is.
option(CORVAN_PLAIN_MOC "Run moc with every include folder" OFF)

function(_corvan_moc_without_system_includes_in directory wrapper)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE "${wrapper}")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _corvan_moc_without_system_includes_in("${subdirectory}" "${wrapper}")
  endforeach()
endfunction()

# What moc would have learnt from Qt's headers (declared meta types, QObject
# classes, gadgets), written once by cmake/qt_moc_declarations.py.
function(_corvan_qt_moc_declarations out result)
  get_target_property(core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_include_dir "")
  foreach(dir IN LISTS core_includes)
    if(EXISTS "${dir}/QtCore/qobject.h")
      set(qt_include_dir "${dir}")
    elseif(EXISTS "${dir}/../QtCore/qobject.h")
      get_filename_component(qt_include_dir "${dir}/.." ABSOLUTE)
    endif()
  endforeach()
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(NOT qt_include_dir OR NOT Python3_Interpreter_FOUND)
    set(${result} FALSE PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/cmake/qt_moc_declarations.py" "${qt_include_dir}" "${out}"
    RESULT_VARIABLE status)
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(_corvan_moc_without_system_includes)
  get_target_property(CORVAN_REAL_MOC Qt6::moc IMPORTED_LOCATION)
  set(CORVAN_QT_MOC_DECLARATIONS "${CMAKE_BINARY_DIR}/qt-moc-declarations.h")
  _corvan_qt_moc_declarations("${CORVAN_QT_MOC_DECLARATIONS}" made)
  if(NOT made)
    message(STATUS "moc runs with Qt's include folders (no Python or no Qt headers found)")
    return()
  endif()
  set(wrapper "${CMAKE_BINARY_DIR}/moc-without-system-includes")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/MocWithoutSystemIncludes.sh.in" "${wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  _corvan_moc_without_system_includes_in("${CMAKE_SOURCE_DIR}" "${wrapper}")
endfunction()

# Once every folder has made its targets.
if(NOT CORVAN_PLAIN_MOC)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvan_moc_without_system_includes)
endif()
