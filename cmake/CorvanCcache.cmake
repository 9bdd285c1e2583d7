# Use ccache when it is installed. Precompiled headers need the sloppiness
# below, or ccache would refuse to cache any file that includes one. With
# debug information ccache would also key each object to its build folder;
# NOHASHDIR lets a second checkout reuse the first one's objects (their debug
# information then names the first folder).
find_program(CORVAN_CCACHE ccache)
if(CORVAN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_launcher "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_NOHASHDIR=true;${CORVAN_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER "${_launcher}" CACHE STRING "Compiler launcher (ccache)")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${_launcher}" CACHE STRING "Compiler launcher (ccache)")
endif()
