# Language level, position-independent code (the static pieces of the
# framework end up inside a shared library), sanitizers and our warnings.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(CORVAN_SANITIZER STREQUAL "address")
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(CORVAN_SANITIZER STREQUAL "thread")
  set(_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT CORVAN_SANITIZER STREQUAL "")
  message(FATAL_ERROR "CORVAN_SANITIZER must be empty, 'address' or 'thread', not '${CORVAN_SANITIZER}'")
endif()
if(_san)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# Warnings are errors in our own code only; third-party headers come in as
# system includes through their imported targets.
function(corvan_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# The Qt headers nearly every file includes, compiled once per target.
set(CORVAN_QT_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QList>
  <QtCore/QMap> <QtCore/QObject> <QtCore/QString> <QtCore/QVariant>
  <memory> <optional> <string> <vector>)

# A precompiled header is built once per target and costs about 20 s of
# compiler time, more than a target of a few files saves with it, so it goes
# only to targets with at least CORVAN_PCH_MIN_SOURCES C++ files. The count is
# taken when the folder has been read, after generated sources have joined.
set(CORVAN_PCH_MIN_SOURCES 4 CACHE STRING "Precompile the Qt headers only for targets with this many C++ files")

function(corvan_qt_pch target)
  if(CORVAN_PCH)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _corvan_qt_pch_if_worth [[${target}]])")
  endif()
endfunction()

function(_corvan_qt_pch_if_worth target)
  # A unity batch parses the headers once already; the precompiled header
  # would cost more than it saves.
  if(CORVAN_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc)$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL CORVAN_PCH_MIN_SOURCES)
    target_precompile_headers(${target} PRIVATE ${CORVAN_QT_PCH_HEADERS})
  endif()
endfunction()

# Debug information multiplies what the compiler writes and the linker
# reads; CI and the README commands build without it (scripts/configure.sh
# turns it off unless CORVAN_DEV_BUILD=1).
option(CORVAN_DEBUG_INFO "Compile with debug information" ON)
if(NOT CORVAN_DEBUG_INFO)
  foreach(lang C CXX)
    foreach(config DEBUG RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# CI and the README commands optimise at -O1 (scripts/configure.sh, unless
# CORVAN_DEV_BUILD=1): the tests check behaviour, not speed, and the passes
# -O2 adds take about a fifth of the compile time of the generated code.
# Benchmarks build with -O2.
option(CORVAN_LIGHT_OPTIMIZATION "Optimise at -O1 instead of -O2" OFF)
if(CORVAN_LIGHT_OPTIMIZATION)
  foreach(lang C CXX)
    foreach(config RELEASE RELWITHDEBINFO)
      string(REGEX REPLACE "(^| )-O[23s]( |$)" " -O1 " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# A unity build compiles each target's files in batches, one translation unit
# per batch: headers are parsed, and the templates that many files share are
# instantiated, once per batch instead of once per file. CI and the README
# commands use it (scripts/configure.sh); day-to-day builds
# (CORVAN_DEV_BUILD=1) keep one unit per file, so that a missing include
# still shows (.ci/standalone checks that in CI). Batches of 32: on a
# two-core machine the headers each batch parses again (about 11 s) cost
# more than the parallel batches a smaller size allows.
option(CORVAN_UNITY_BUILD "Compile each target's files in batches" OFF)
if(CORVAN_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
  # Tests keep their fixtures in anonymous namespaces; inside a batch, GCC
  # takes those for a header's and warns about the test classes built on them.
  add_compile_options(-Wno-subobject-linkage)
endif()

# mold links our test programs several times faster than the default linker.
find_program(CORVAN_MOLD mold)
if(CORVAN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The pieces of the framework and the client, each seeing only the folders
# of the layers below it.
include(CorvanLayers)
