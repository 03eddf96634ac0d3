# Helpers shared by every folder's CMakeLists.txt.

# pile_add_tests(<name> [QT] SOURCES ... LIBS ...)
# One GoogleTest executable per folder; every test runs in its own process
# with a fresh temporary program root, user folder and registry (see
# testsupport/). QT: the tests drive windows, off screen.
function(pile_add_tests name)
  if(NOT PILE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT)
    set(main pile_testmain_qt)
  else()
    set(main pile_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "PILE_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}" TIMEOUT 300)
endfunction()

# pile_add_benchmark(<name> SOURCES ... LIBS ...)
function(pile_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Folders join the build once they have a CMakeLists.txt of their own.
macro(pile_add_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()
