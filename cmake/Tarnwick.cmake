# Helpers shared by every folder's CMakeLists.
#
# Every library is an OBJECT library: the program registers settings, factories
# and types from static initialisers, and a plain static library would let the
# linker drop those units. Each library is recorded in TARNWICK_LIBRARIES, and
# executables link all of them through tarnwick_link_libraries().

set_property(GLOBAL PROPERTY TARNWICK_LIBRARIES "")
set_property(GLOBAL PROPERTY TARNWICK_TOOL_LIBRARIES "")

set(TARNWICK_WARNINGS -Wall -Wextra)

# tarnwick_library(<name> [EXCLUDE <subdir>...] [LINK <libs>...])
# Builds every .cpp below the current folder (minus the excluded subfolders).
function(tarnwick_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(NOT sources)
    # A folder whose classes are not written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_LINK)
      target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
    return()
  endif()
  add_library(${name} OBJECT ${sources})
  if(CMAKE_UNITY_BUILD)
    # Batches are cut per folder, so that a file added, moved or removed
    # shifts only its own folder's batches, not every batch after it.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_MODE GROUP)
    list(SORT sources)
    set(folder "")
    set(count 0)
    foreach(source IN LISTS sources)
      get_filename_component(dir ${source} DIRECTORY)
      if(NOT dir STREQUAL folder)
        set(folder ${dir})
        set(count 0)
      endif()
      math(EXPR batch "${count} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
      string(MAKE_C_IDENTIFIER "${relative}_${batch}" group)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
      math(EXPR count "${count} + 1")
    endforeach()
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
  set_property(GLOBAL APPEND PROPERTY TARNWICK_LIBRARIES ${name})
endfunction()

# Links every registered library (objects and their usage requirements).
function(tarnwick_link_libraries target)
  get_property(libs GLOBAL PROPERTY TARNWICK_LIBRARIES)
  foreach(lib IN LISTS libs)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# Links the writers under tools/ (tests, benchmarks, sample-data builder).
function(tarnwick_link_tool_libraries target)
  get_property(tool_libs GLOBAL PROPERTY TARNWICK_TOOL_LIBRARIES)
  foreach(lib IN LISTS tool_libs)
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# tarnwick_tool_library(<name> <sources>...): writers under tools/ that tests
# and the sample-data builder use; not part of the editor.
function(tarnwick_tool_library name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY TARNWICK_TOOL_LIBRARIES ${name})
endfunction()

# Headers every test program precompiles: the test framework, the standard
# headers and the window layer that nearly every test includes.
set(TARNWICK_TEST_PRECOMPILED <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cstdint> <cstring> <filesystem>
  <fstream> <memory> <string> <vector> "${PROJECT_SOURCE_DIR}/Platform/Win32/Win32.h")

# tarnwick_test(<folder> [PRECOMPILE <header>...]): one GoogleTest executable
# per library, from every .cpp under tests/<folder>. The test files are not
# batched (their helpers share names on purpose); they share a precompiled
# header of TARNWICK_TEST_PRECOMPILED and the headers given.
function(tarnwick_test folder)
  cmake_parse_arguments(ARG "" "" "PRECOMPILE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target "test_${folder}")
  # Our own main registers the program's resources before the tests run.
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  # The test programs' own code is compiled for debugging, not for speed: the
  # code under test keeps the build's optimisation, and the tests' many
  # assertion bodies take half the time at -O2.
  target_compile_options(${target} PRIVATE ${TARNWICK_WARNINGS} $<$<CONFIG:RelWithDebInfo>:-Og>)
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  set(headers ${TARNWICK_TEST_PRECOMPILED})
  foreach(header IN LISTS ARG_PRECOMPILE)
    list(APPEND headers "${PROJECT_SOURCE_DIR}/${header}")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE TARNWICK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  tarnwick_link_libraries(${target})
  tarnwick_link_tool_libraries(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  # ctest can run each test alone; scripts/test runs the programs whole
  # instead (scripts/run-tests) and ctest only for the tests without the
  # test_program label (the sanitizer step also for the programs it names).
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TARNWICK_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data" LABELS test_program
    TEST_LIST ${target}_TESTS)
  # Each test is labelled with its program too (ctest -L '^test_X$'), set
  # after the discovered list is read: a list passed to the discovery's
  # properties comes out as separate words.
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels} "if(${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"test_program;${target}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
endfunction()

# tarnwick_resources(<target> <name> <script.rc>...): compiles the resource
# scripts with tarnwick-rc (tools/ResourceCompiler) into constant tables
# returned by <name>ResourceTables(), added to the target's sources. A script
# error fails the build with its file, line and reason.
function(tarnwick_resources target name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}Resources.cpp)
  set(scripts "")
  foreach(script IN LISTS ARGN)
    get_filename_component(path ${script} ABSOLUTE)
    list(APPEND scripts ${path})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND tarnwick-rc --name ${name} --output ${out} --depfile ${out}.d ${scripts}
    DEPENDS tarnwick-rc ${scripts}
    DEPFILE ${out}.d
    COMMENT "Compiling the ${name} resource scripts"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# tarnwick_no_unity(<reason> <file>...): files, relative to the repository
# root, that are compiled alone instead of in a unity batch, for the reason
# given (cmake/UnityExceptions.cmake lists them all). Each file belongs to the
# target of its folder: <Library>/... to the library, tests/<Library>/... to
# its test program.
function(tarnwick_no_unity reason)
  if(NOT reason)
    message(FATAL_ERROR "tarnwick_no_unity: a file left out of the unity batches needs its reason")
  endif()
  foreach(file IN LISTS ARGN)
    set(path ${PROJECT_SOURCE_DIR}/${file})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "tarnwick_no_unity: ${file} does not exist")
    endif()
    string(REGEX MATCH "^(tests/)?([A-Za-z0-9]+)/" match ${file})
    if(CMAKE_MATCH_1)
      set(target test_${CMAKE_MATCH_2})
    else()
      set(target ${CMAKE_MATCH_2})
    endif()
    if(NOT TARGET ${target})
      message(FATAL_ERROR "tarnwick_no_unity: no target ${target} for ${file}")
    endif()
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
