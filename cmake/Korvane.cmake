# Helpers that give every folder the same shape: one static library per folder, warnings as errors on our
# own code, headers included by their path from the repository root.

set(KORVANE_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports -Wrestrict falsely on std::string concatenation once optimised (GCC bug 105329); the
# warning says nothing true about our code there, so optimised GCC 12 builds leave it out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KORVANE_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
set(KORVANE_LIBRARIES "" CACHE INTERNAL "")

# korvane_library(<name> <folder> [<dependency names>...])
# Builds korvane_<name> from every .cpp below <folder>; a folder with no sources yet gives an INTERFACE target.
function(korvane_library name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  set(target korvane_${name})
  set(deps "")
  foreach(dep IN LISTS ARGN)
    list(APPEND deps korvane_${dep})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
    target_link_libraries(${target} PUBLIC ${deps})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${deps})
  endif()
  set(KORVANE_LIBRARIES ${KORVANE_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# korvane_link(<name> <visibility> <targets>...): third-party libraries for korvane_<name>.
function(korvane_link name)
  get_target_property(type korvane_${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    list(REMOVE_AT ARGN 0)
    target_link_libraries(korvane_${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(korvane_${name} ${ARGN})
  endif()
endfunction()

# Links every game library (all but engine) to every other one.
function(korvane_link_game_group)
  set(game ${KORVANE_LIBRARIES})
  list(REMOVE_ITEM game korvane_engine)
  foreach(target IN LISTS game)
    set(others ${game})
    list(REMOVE_ITEM others ${target})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    # The group is one cycle: repeat it often enough on the link line for a chain of calls through
    # several folders to resolve.
    set_target_properties(${target} PROPERTIES LINK_INTERFACE_MULTIPLICITY 6)
    foreach(other IN LISTS others)
      get_target_property(otherType ${other} TYPE)
      if(NOT otherType STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${target} PUBLIC ${other})
      endif()
    endforeach()
  endforeach()
endfunction()

function(korvane_executable)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/app/*.cpp")
  add_executable(korvane ${sources})
  target_compile_options(korvane PRIVATE ${KORVANE_WARNINGS})
  target_link_libraries(korvane PRIVATE ${KORVANE_LIBRARIES})
endfunction()
