# Helpers that give every folder the same shape: one static library per layer folder, linked to the layer
# below it only, warnings on our own code, headers included by their path from the repository root.

set(KORVANE_WARNINGS -Wall -Wextra)
if(KORVANE_WERROR)
  list(APPEND KORVANE_WARNINGS -Werror)
endif()
# GCC 12 reports -Wrestrict falsely on std::string concatenation once optimised (GCC bug 105329); the
# warning says nothing true about our code there, so optimised GCC 12 builds leave it out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KORVANE_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  # GCC 12 drops a header's "#pragma GCC diagnostic" when the header comes from a precompiled copy (kept
  # from GCC 13 on). libstdc++ silences three false reports on std::string's own copies that way, so with
  # precompiled headers they would fail every optimised file that concatenates strings; a build with
  # KORVANE_PCH=OFF keeps these warnings on our code.
  if(KORVANE_PCH)
    foreach(warning IN ITEMS stringop-overflow array-bounds stringop-overread)
      list(APPEND KORVANE_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-${warning}>)
    endforeach()
  endif()
endif()
set(KORVANE_LIBRARIES "" CACHE INTERNAL "")

# The headers most of our sources include: the standard ones and the engine's scene core. One precompiled
# copy serves every layer's library (and the executable's); the tests add GoogleTest and the fixtures of no
# layer to it. The sources keep their own includes, so a build with KORVANE_PCH=OFF shows a missing one.
set(KORVANE_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string> <string_view> <utility>
    <vector>
    "${CMAKE_SOURCE_DIR}/engine/platform/Log.h"
    "${CMAKE_SOURCE_DIR}/engine/math/Vector3.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/Handle.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/Messages.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/Component.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/Object.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/Transform.h"
    "${CMAKE_SOURCE_DIR}/engine/scene/World.h")

# korvane_precompiled_headers(<target> <owner> [<headers>...]): the owner compiles the headers once; every
# other target reuses the owner's copy (their flags differ only in macros the headers never read).
function(korvane_precompiled_headers target owner)
  if(NOT KORVANE_PCH)
    return()
  endif()
  if(target STREQUAL owner)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  else()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# The library target of a layer folder: korvane_ followed by the folder with "/" as "_" (korvane_ui_menus_root).
function(korvane_target_of folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} korvane_${name} PARENT_SCOPE)
endfunction()

# korvane_library(<folder> [<folder below>])
# Builds the folder's library from every .cpp below it, linked to the library of the folder below; a folder
# with no sources yet gives an INTERFACE target.
function(korvane_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  korvane_target_of("${folder}" target)
  set(below "")
  if(ARGC GREATER 1)
    korvane_target_of("${ARGV1}" below)
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${below})
    korvane_precompiled_headers(${target} korvane_engine ${KORVANE_PCH_HEADERS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${below})
  endif()
  set(KORVANE_LIBRARIES ${KORVANE_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# One library per layer of KORVANE_LAYERS but app (the executable), in order, each linked to the one before.
# KORVANE_TOP_LIBRARY names the highest; linking it links every layer.
function(korvane_layer_libraries)
  set(previous "")
  foreach(folder IN LISTS KORVANE_LAYERS)
    if(folder STREQUAL "app")
      continue()
    endif()
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${folder}")
      message(FATAL_ERROR "KORVANE_LAYERS (cmake/Layers.cmake) names ${folder}, which does not exist; "
                          "list only folders that exist")
    endif()
    if(previous)
      korvane_library("${folder}" "${previous}")
    else()
      korvane_library("${folder}")
    endif()
    set(previous "${folder}")
  endforeach()
  korvane_target_of("${previous}" top)
  set(KORVANE_TOP_LIBRARY ${top} CACHE INTERNAL "")
endfunction()

# korvane_link(<folder> <visibility> <targets>...): third-party libraries for a layer's library.
function(korvane_link folder)
  korvane_target_of("${folder}" target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    list(REMOVE_AT ARGN 0)
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} ${ARGN})
  endif()
endfunction()

# The executable: app/main.cpp over korvane_app (the rest of app/, which its tests link too).
function(korvane_executable)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(korvane_app STATIC ${sources})
  target_include_directories(korvane_app PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(korvane_app PRIVATE ${KORVANE_WARNINGS})
  target_compile_definitions(korvane_app PRIVATE KORVANE_VERSION="${PROJECT_VERSION}")
  target_link_libraries(korvane_app PUBLIC ${KORVANE_TOP_LIBRARY})
  korvane_precompiled_headers(korvane_app korvane_engine)
  add_executable(korvane "${CMAKE_SOURCE_DIR}/app/main.cpp")
  target_compile_options(korvane PRIVATE ${KORVANE_WARNINGS})
  target_link_libraries(korvane PRIVATE korvane_app)
endfunction()

# Fails the configuration when a layer's library links a library of its own layer or of a higher one, so a
# link by hand cannot build a cycle between folders.
function(korvane_check_links)
  set(order "")
  foreach(folder IN LISTS KORVANE_LAYERS)
    if(NOT folder STREQUAL "app")
      korvane_target_of("${folder}" target)
      list(APPEND order ${target})
    endif()
  endforeach()
  foreach(target IN LISTS order)
    list(FIND order ${target} own)
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS direct interface)
      list(FIND order "${linked}" other)
      if(other GREATER_EQUAL own)
        message(FATAL_ERROR "${target} links ${linked}, which is not below it: layers link downward only "
                            "(cmake/Layers.cmake)")
      endif()
    endforeach()
  endforeach()
endfunction()

# The include check (cmake/LayerCheck.cmake) runs with every build of the default target whenever a source
# changed, and fails the build on an include of a higher layer.
function(korvane_layer_check_target)
  # The sources the check reads: those of every top-level folder it checks (build folders hold none of ours).
  file(GLOB entries LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/*")
  set(checked "")
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${entry}" OR entry MATCHES "^\\." OR entry MATCHES "^build"
       OR EXISTS "${CMAKE_SOURCE_DIR}/${entry}/CMakeCache.txt" OR entry IN_LIST KORVANE_NON_LAYER_FOLDERS)
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${entry}/*.h" "${CMAKE_SOURCE_DIR}/${entry}/*.hpp" "${CMAKE_SOURCE_DIR}/${entry}/*.cpp"
         "${CMAKE_SOURCE_DIR}/${entry}/*.cc" "${CMAKE_SOURCE_DIR}/${entry}/*.inl")
    list(APPEND checked ${found})
  endforeach()
  set(stamp "${CMAKE_BINARY_DIR}/layer-check.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DKORVANE_ROOT=${CMAKE_SOURCE_DIR}" "-DKORVANE_STAMP=${stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake"
    DEPENDS ${checked} "${CMAKE_SOURCE_DIR}/cmake/LayerCheck.cmake" "${CMAKE_SOURCE_DIR}/cmake/Layers.cmake"
    COMMENT "Checking that every include goes to the same layer or one below"
    VERBATIM)
  add_custom_target(korvane_layer_check ALL DEPENDS "${stamp}")
endfunction()
