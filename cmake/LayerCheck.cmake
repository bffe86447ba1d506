# The include check: every project header a source includes must belong to the source's own layer or to a
# layer below it (cmake/Layers.cmake), and a folder's detail/ headers are included only by that folder and its
# tests. Sources in a folder that has no place in the order are rejected too, so the rule holds for folders
# that do not exist yet.
#
#   cmake -DKORVANE_ROOT=<tree> [-DKORVANE_STAMP=<file>] -P cmake/LayerCheck.cmake
#
# Checks every .h/.hpp/.cpp/.cc/.inl below <tree> (build folders, dot folders and the non-layer folders are
# skipped), prints one line per fault and fails when there is one. On success it touches the stamp file.
cmake_minimum_required(VERSION 3.25)

if(NOT KORVANE_ROOT)
  message(FATAL_ERROR "LayerCheck: set KORVANE_ROOT to the tree to check")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Layers.cmake")
get_filename_component(root "${KORVANE_ROOT}" ABSOLUTE)
list(LENGTH KORVANE_LAYERS layerCount)
math(EXPR topLayer "${layerCount}")  # bench/ and the tests of no single layer stand above every layer

# The layer of a repository path: the longest listed layer folder it lies in; -1 when it lies in a folder that
# has no place in the order. Sets <out> (index) and <out>_NAME (folder).
function(korvane_layer_of path out)
  set(best -1)
  set(bestName "")
  set(bestLength 0)
  set(index 0)
  foreach(layer IN LISTS KORVANE_LAYERS)
    string(LENGTH "${layer}" length)
    string(FIND "${path}/" "${layer}/" at)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best ${index})
      set(bestName "${layer}")
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
  set(${out}_NAME "${bestName}" PARENT_SCOPE)
endfunction()

# The layer a file of the tree belongs to: tests/<layer>/ and tests/support/<layer>/ belong to that layer,
# files directly in tests/support/ to the lowest one, other test folders and bench/ to the top. Sets <out>
# (index), <out>_NAME (folder), <out>_UNIT (the layer folder of a non-test source, else empty) and
# <out>_TESTS (the layer folder whose tests a test source belongs to, else empty).
function(korvane_layer_of_file path out)
  set(subject "${path}")
  set(isTest FALSE)
  set(layer -1)
  set(layer_NAME "")
  if(path MATCHES "^bench/")
    set(layer ${topLayer})
    set(layer_NAME "bench")
  elseif(path MATCHES "^tests/support/[^/]+$")
    set(layer 0)
    set(layer_NAME "tests/support")
    set(isTest TRUE)
  else()
    if(path MATCHES "^tests/support/(.*)$")
      set(subject "${CMAKE_MATCH_1}")
      set(isTest TRUE)
    elseif(path MATCHES "^tests/(.*)$")
      set(subject "${CMAKE_MATCH_1}")
      set(isTest TRUE)
    endif()
    korvane_layer_of("${subject}" layer)
    if(layer EQUAL -1 AND isTest)
      set(layer ${topLayer})
      set(layer_NAME "tests")
    endif()
  endif()
  set(${out} ${layer} PARENT_SCOPE)
  set(${out}_NAME "${layer_NAME}" PARENT_SCOPE)
  if(isTest)
    set(${out}_UNIT "" PARENT_SCOPE)
    set(${out}_TESTS "${layer_NAME}" PARENT_SCOPE)
  else()
    set(${out}_UNIT "${layer_NAME}" PARENT_SCOPE)
    set(${out}_TESTS "" PARENT_SCOPE)
  endif()
endfunction()

# The folders to check: every top-level folder but the skipped ones.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
set(folders "")
foreach(entry IN LISTS entries)
  if(NOT IS_DIRECTORY "${root}/${entry}" OR entry MATCHES "^\\." OR entry MATCHES "^build"
     OR EXISTS "${root}/${entry}/CMakeCache.txt" OR entry IN_LIST KORVANE_NON_LAYER_FOLDERS)
    continue()
  endif()
  list(APPEND folders "${entry}")
endforeach()

set(faults "")
set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE "${root}"
       "${root}/${folder}/*.h" "${root}/${folder}/*.hpp" "${root}/${folder}/*.cpp" "${root}/${folder}/*.cc"
       "${root}/${folder}/*.inl")
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    korvane_layer_of_file("${source}" own)
    if(own EQUAL -1)
      list(APPEND faults "${source}: its folder has no place in the layer order; add it to KORVANE_LAYERS in cmake/Layers.cmake")
      continue()
    endif()
    file(STRINGS "${root}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
      # Only headers of this tree count (by path from its root); third-party and standard headers do not.
      if(NOT header MATCHES "/" OR NOT EXISTS "${root}/${header}")
        continue()
      endif()
      korvane_layer_of_file("${header}" target)
      if(target EQUAL -1)
        list(APPEND faults "${source}: includes \"${header}\", whose folder has no place in the layer order")
      elseif(target GREATER own)
        list(APPEND faults "${source}: includes \"${header}\" of layer ${target_NAME}, above its own layer ${own_NAME}")
      elseif(header MATCHES "/detail/" AND NOT own_UNIT STREQUAL target_NAME AND NOT own_TESTS STREQUAL target_NAME)
        list(APPEND faults "${source}: includes \"${header}\", a private detail of ${target_NAME}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  foreach(fault IN LISTS faults)
    message("${fault}")
  endforeach()
  message(FATAL_ERROR "LayerCheck: ${count} include(s) break the layer order (code calls downward only; "
                      "see cmake/Layers.cmake and README.md)")
endif()
if(KORVANE_STAMP)
  file(TOUCH "${KORVANE_STAMP}")
endif()
message(STATUS "LayerCheck: ${checked} sources include only their own layer and those below")
