# The include check on small trees of its own: each case writes a few files under a fresh folder, runs
# cmake/LayerCheck.cmake on it and compares the outcome and the reported fault.
#
#   cmake -DKORVANE_SOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P tests/layers/LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)

# korvane_case(<name> <expected: pass|fail> <fault text or ""> <path>=<includes separated by ,>...)
function(korvane_case name expected fault)
  set(tree "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${tree}")
  foreach(spec IN LISTS ARGN)
    string(FIND "${spec}" "=" eq)
    string(SUBSTRING "${spec}" 0 ${eq} path)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${spec}" ${from} -1 includes)
    string(REPLACE "," ";" includes "${includes}")
    set(text "// ${name}\n")
    foreach(header IN LISTS includes)
      string(APPEND text "#include \"${header}\"\n")
    endforeach()
    file(WRITE "${tree}/${path}" "${text}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DKORVANE_ROOT=${tree}" -P "${KORVANE_SOURCE_DIR}/cmake/LayerCheck.cmake"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(outcome pass)
  if(NOT result EQUAL 0)
    set(outcome fail)
  endif()
  set(ok TRUE)
  if(NOT outcome STREQUAL expected)
    set(ok FALSE)
  endif()
  if(fault)
    string(FIND "${out}${err}" "${fault}" at)
    if(at EQUAL -1)
      set(ok FALSE)
    endif()
  endif()
  if(ok)
    message(STATUS "ok: ${name}")
  else()
    message("FAILED: ${name}: expected ${expected} with \"${fault}\", got ${outcome}:\n${out}${err}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

korvane_case(downward pass ""
  "race/Road.cpp=race/Road.h,data/Fuel.h,faces/IUIRoot.h,core/Signal.h,engine/scene/World.h,gtest/gtest.h"
  "race/Road.h=" "data/Fuel.h=" "faces/IUIRoot.h=" "core/Signal.h=" "engine/scene/World.h=")
korvane_case(upward fail "data/Fuel.cpp: includes \"race/Road.h\" of layer race, above its own layer data"
  "data/Fuel.cpp=data/Fuel.h,race/Road.h" "data/Fuel.h=" "race/Road.h=")
korvane_case(sibling_services_in_order fail "includes \"services/store/Shop.h\" of layer services/store, above its own layer services/social"
  "services/social/Client.cpp=services/store/Shop.h" "services/store/Shop.h=")
korvane_case(header_upward fail "core/Clock.h: includes \"faces/IUIRoot.h\" of layer faces, above its own layer core"
  "core/Clock.h=faces/IUIRoot.h" "faces/IUIRoot.h=")
# Folder names that no layer will ever have, so the cases hold while folders join the order.
korvane_case(folder_not_yet_in_the_order fail "experimental/Thing.cpp: its folder has no place in the layer order"
  "experimental/Thing.cpp=engine/scene/World.h" "engine/scene/World.h=")
korvane_case(include_of_a_folder_not_in_the_order fail "includes \"ui/wizard/Wizard.h\", whose folder has no place"
  "race/Road.cpp=ui/wizard/Wizard.h" "ui/wizard/Wizard.h=")
korvane_case(private_detail fail "race/Road.cpp: includes \"data/detail/Parser.h\", a private detail of data"
  "race/Road.cpp=data/detail/Parser.h" "data/detail/Parser.h=")
korvane_case(own_detail_and_its_tests pass ""
  "data/Loader.cpp=data/detail/Parser.h" "data/detail/Parser.h=" "tests/data/ParserTest.cpp=data/detail/Parser.h")
korvane_case(test_of_a_lower_layer fail "tests/data/FuelTest.cpp: includes \"race/Road.h\" of layer race, above its own layer data"
  "tests/data/FuelTest.cpp=race/Road.h" "race/Road.h=")
korvane_case(shared_test_fixtures_by_layer fail "tests/core/ClockTest.cpp: includes \"tests/support/data/SavedState.h\" of layer data"
  "tests/race/RoadTest.cpp=tests/support/data/SavedState.h,tests/support/Matchers.h"
  "tests/core/ClockTest.cpp=tests/support/data/SavedState.h"
  "tests/support/data/SavedState.h=data/Prefs.h" "tests/support/Matchers.h=" "data/Prefs.h=")
korvane_case(build_folders_are_skipped pass ""
  "build/generated/data/Doc.cpp=race/Road.h" "race/Road.h=")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include check case(s) failed")
endif()
