# cmake -DVAUN_TREE=<source tree> -P cmake/check_layers.cmake
#
# Reads the includes of every source file in the tree's folders and reports each one
# that the layering table (VaunLayers.cmake) does not allow the file's folder: a header
# of a folder it must not use, an outside library kept from it, or a relative path out
# of its folder. Fails when it finds one, or a folder the table has no entry for.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/VaunLayers.cmake)

if(NOT VAUN_TREE OR NOT IS_DIRECTORY "${VAUN_TREE}")
  message(FATAL_ERROR "usage: cmake -DVAUN_TREE=<source tree> -P check_layers.cmake")
endif()

# Our folders: the table's, and every folder with a build file of its own.
vaun_layer_folders(ours)
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${VAUN_TREE} ${VAUN_TREE}/*)
set(problems "")
foreach(entry IN LISTS entries)
  if(EXISTS ${VAUN_TREE}/${entry}/CMakeLists.txt AND NOT entry IN_LIST ours)
    list(APPEND problems "${entry}/ has no entry in VAUN_LAYERS (cmake/VaunLayers.cmake)")
    list(APPEND ours ${entry})
  endif()
endforeach()

# The problem with one include of a file in `folder`, or empty. Our headers are
# included in quotes; angle brackets name outside ones (<net/if.h> is not net/).
function(include_problem folder path quoted out)
  set(${out} "" PARENT_SCOPE)
  if(path MATCHES "^\\.\\./|/\\.\\./")
    set(${out} "reaches out of ${folder}/ by a relative path" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" first "${path}")
  if(quoted AND path MATCHES "/" AND first IN_LIST ours)
    set(used ${path})
  else()
    vaun_outside_group(${path} used)
    if(used STREQUAL "")
      return()
    endif()
  endif()
  vaun_layer_allows(${folder} ${used} allowed)
  if(NOT allowed)
    set(${out} "${folder} may not use ${used}" PARENT_SCOPE)
  endif()
endfunction()

set(checked 0)
foreach(folder IN LISTS ours)
  vaun_layer_uses(${folder} uses)
  if(NOT IS_DIRECTORY ${VAUN_TREE}/${folder} OR "*" IN_LIST uses)
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${VAUN_TREE}
    ${VAUN_TREE}/${folder}/*.h ${VAUN_TREE}/${folder}/*.hpp
    ${VAUN_TREE}/${folder}/*.cpp ${VAUN_TREE}/${folder}/*.cc)
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${VAUN_TREE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(path ${CMAKE_MATCH_2})
      string(COMPARE EQUAL "${CMAKE_MATCH_1}" "\"" quoted)
      include_problem(${folder} ${path} ${quoted} problem)
      if(problem)
        list(APPEND problems "${file} includes \"${path}\": ${problem}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that break the layering of cmake/VaunLayers.cmake:\n  ${text}")
endif()
message(STATUS "layering: ${checked} files keep to their layers")
