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

function(corvan_qt_pch target)
  if(CORVAN_PCH)
    target_precompile_headers(${target} PRIVATE ${CORVAN_QT_PCH_HEADERS})
  endif()
endfunction()

# The pieces of the framework and the client, each seeing only the folders
# of the layers below it.
include(CorvanLayers)
