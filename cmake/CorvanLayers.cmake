# Layers, enforced by the include path.
#
# Files include another folder's headers as "<folder>/<Header>.h" (for
# example "support/QDError.h", "billing/Invoice.h"). No target gets core/ or
# client/ as an include root; instead every folder has roots of its own in the
# build tree that hold only that folder:
#
#   <build>/include-roots/core.support/support            -> <source>/core/support
#   <build>/include-roots/core.support.generated/support  -> <build>/core/support
#
# A piece puts its folder's roots into its public include directories, so a
# file sees its own folder and the folders of the pieces it links (directly or
# through them) and nothing else: an include of a higher or a sideways folder
# fails to compile with "No such file or directory". A piece can link only
# pieces declared before it, so the order of add_subdirectory() is the order
# of the layers and no cycle can be declared.
#
#   corvan_core_piece(<name> SOURCES <files...> LIBS <pieces and libraries...>)
#       a static piece of CorvanCore in the current folder of core/
#
#   corvan_client_piece(<name> [SOURCES <files...>]
#                       [DEPENDS <client pieces...>] [LIBS <libraries...>])
#       a static library of the client in the current folder of client/; it
#       sees the client pieces it DEPENDS on, which must have been declared
#       (added) before it, and the framework pieces and other libraries of
#       LIBS. The program and its tests link the framework's static pieces,
#       not the shared CorvanCore (a binary carries one or the other), so a
#       client piece names the framework pieces it uses. A folder that lists
#       its sources in blocks adds them with target_sources() afterwards.
#
#   corvan_check_client_layers()
#       called once after the last client folder: fails when a client piece
#       links a client piece that is not declared before it (a link added
#       with target_link_libraries() after the declaration included), or when
#       a library of the client folders is not declared as a piece at all
#
# Both add our warnings and the precompiled Qt headers. Several pieces may
# share one folder; they share its roots.

# The include roots of the current source folder: created on first use and
# returned in <out_var>.
function(corvan_folder_include_roots out_var)
  set(folder "${CMAKE_CURRENT_SOURCE_DIR}")
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${folder}")
  string(REPLACE "/" "." key "${relative}")
  set(source_root "${PROJECT_BINARY_DIR}/include-roots/${key}")
  set(generated_root "${PROJECT_BINARY_DIR}/include-roots/${key}.generated")
  set(generated_folder "${PROJECT_BINARY_DIR}/${relative}")
  # A folder inside a folder of client/ or core/ is seen under its whole
  # path below them ("billing/screens/..."), so that its includes name it
  # as they would if the outer folder were a piece of its own.
  string(FIND "${relative}" "/" top_end)
  math(EXPR below_top "${top_end} + 1")
  string(SUBSTRING "${relative}" ${below_top} -1 seen_as)
  get_filename_component(seen_parent "${seen_as}" DIRECTORY)
  file(MAKE_DIRECTORY "${source_root}/${seen_parent}" "${generated_root}/${seen_parent}" "${generated_folder}")
  file(CREATE_LINK "${folder}" "${source_root}/${seen_as}" SYMBOLIC)
  file(CREATE_LINK "${generated_folder}" "${generated_root}/${seen_as}" SYMBOLIC)
  set(${out_var} "${source_root}" "${generated_root}" PARENT_SCOPE)
endfunction()

# Fails unless every library in ARGN that matches <ours> is one of the pieces
# in the global list <declared_property> (the pieces declared so far): a
# dependency on a later piece would be one on a higher layer.
function(_corvan_check_layer_order piece kind declared_property ours)
  get_property(declared GLOBAL PROPERTY ${declared_property})
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "${ours}" AND NOT lib IN_LIST declared)
      message(FATAL_ERROR
        "${piece} depends on ${lib}, which is not a ${kind} declared before it. "
        "A piece depends only on lower layers: add the folder of ${lib} before "
        "the folder of ${piece}.")
    endif()
  endforeach()
endfunction()

function(corvan_core_piece name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _corvan_check_layer_order(${name} "core piece" CORVAN_CORE_PIECES "^[Cc]orvan" ${ARG_LIBS})
  add_library(${name} STATIC ${ARG_SOURCES})
  corvan_folder_include_roots(roots)
  target_include_directories(${name} PUBLIC ${roots})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  corvan_warnings(${name})
  corvan_qt_pch(${name})
  set_property(GLOBAL APPEND PROPERTY CORVAN_CORE_PIECES ${name})
endfunction()

function(corvan_client_piece name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  _corvan_check_layer_order(${name} "client piece" CORVAN_CLIENT_PIECES "." ${ARG_DEPENDS})
  get_property(core_pieces GLOBAL PROPERTY CORVAN_CORE_PIECES)
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "^[Cc]orvan" AND NOT lib IN_LIST core_pieces)
      message(FATAL_ERROR "${name}: ${lib} belongs in DEPENDS (client pieces); "
                          "LIBS names framework pieces and other libraries")
    endif()
  endforeach()
  add_library(${name} STATIC ${ARG_SOURCES})
  corvan_folder_include_roots(roots)
  target_include_directories(${name} PUBLIC ${roots})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  corvan_warnings(${name})
  corvan_qt_pch(${name})
  set_property(GLOBAL APPEND PROPERTY CORVAN_CLIENT_PIECES ${name})
endfunction()

# The layers of the client as linked, checked once every client folder is
# added: the declaration checks DEPENDS, and this catches a link that a
# folder adds afterwards and a library declared without corvan_client_piece.
function(corvan_check_client_layers)
  get_property(declared GLOBAL PROPERTY CORVAN_CLIENT_PIECES)
  set(below "")
  foreach(piece IN LISTS declared)
    get_target_property(links ${piece} LINK_LIBRARIES)
    foreach(lib IN LISTS links)
      if(lib IN_LIST declared AND NOT lib IN_LIST below)
        message(FATAL_ERROR
          "${piece} depends on ${lib}, which is not a client piece declared before it. "
          "A piece depends only on lower layers: move what needs ${lib} into a piece "
          "above it, or let ${lib} reach it through an interface that ${piece} declares.")
      endif()
    endforeach()
    list(APPEND below ${piece})
  endforeach()
  get_property(folders DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      # Object libraries are parts of a piece (its compiled resources).
      if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$" AND NOT target IN_LIST declared)
        message(FATAL_ERROR
          "${target} (${folder}) is a library of the client that is not declared with "
          "corvan_client_piece(), so its links escape the layer check.")
      endif()
    endforeach()
  endforeach()
endfunction()
