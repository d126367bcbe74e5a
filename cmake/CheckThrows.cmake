# Checks that the program throws in one place only: the half-edge mesh
# toolkit's InvalidTopologyException, thrown in QXMain/QXHalfEdgeMesh/. Any
# other throw statement in a library folder fails. Run as a test:
# cmake -DROOT=<checkout> -P CheckThrows.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckThrows: pass -DROOT=<checkout>")
endif()

set(allowed_folder "QXMain/QXHalfEdgeMesh/")
file(STRINGS ${ROOT}/CMakeLists.txt lines REGEX "^add_subdirectory\\(")
set(violations "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^add_subdirectory\\(([A-Za-z0-9_]+)\\).*" "\\1" folder "${line}")
  if(folder STREQUAL "tools" OR folder STREQUAL "tests" OR folder STREQUAL "bench")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    string(FIND "${source}" "${allowed_folder}" at)
    if(at EQUAL 0)
      continue()
    endif()
    file(STRINGS ${ROOT}/${source} throws REGEX "(^|[^A-Za-z0-9_])throw([ \t;(]|$)")
    foreach(statement IN LISTS throws)
      if(statement MATCHES "^[ \t]*//")
        continue()
      endif()
      list(APPEND violations "${source}: ${statement}")
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Only ${allowed_folder} throws; found:\n  ${text}")
endif()
