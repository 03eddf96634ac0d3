# Helpers shared by every folder's CMakeLists.txt.

# pile_add_tests(<name> [QT|X11|DESKTOP <screen>] [THREADS] SOURCES ... LIBS ...)
# One GoogleTest executable per folder; every test runs in its own process
# with a fresh temporary program root, user folder and registry (see
# testsupport/). QT: the tests drive windows, off screen. X11: they drive
# them on an X server of each test process's own (label "x11"). DESKTOP:
# the same with a window manager (openbox) on a screen of that size, e.g.
# 1366x768 (label "x11"; pile_add_tests_on_screen runs some on another).
# THREADS: they run code that starts threads; the ThreadSanitizer build
# (PILE_TSAN) builds these programs only, their tests labelled "tsan".
function(pile_add_tests name)
  if(NOT PILE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;X11;THREADS" "DESKTOP" "SOURCES;LIBS" ${ARGN})
  if(PILE_TSAN AND NOT ARG_THREADS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set(labels)
  # One variable more is a modification: a second one in ENVIRONMENT would
  # be split from the first on its way into the test list.
  set(screen)
  if(ARG_DESKTOP)
    set(main pile_testmain_desktop)
    set(labels x11)
    set(screen ENVIRONMENT_MODIFICATION "PILE_TEST_SCREEN=set:${ARG_DESKTOP}")
  elseif(ARG_X11)
    set(main pile_testmain_x11)
    set(labels x11)
  elseif(ARG_QT)
    set(main pile_testmain_qt)
  else()
    set(main pile_testmain)
  endif()
  if(PILE_TSAN)
    list(APPEND labels tsan)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests PILE_TESTS ON)
  # In the AddressSanitizer build a test program's own code is compiled
  # without optimisation: it runs each case once, the libraries it checks
  # keep -O1, and optimising the long functions the test macros make takes
  # half of its compile time. Not under ThreadSanitizer, which checks every
  # access the unoptimised code makes: its tests would take twice as long
  # as the compile saves. A source that calculates much itself (a reference
  # solver) keeps -O1: pile_optimise_test_sources.
  if(PILE_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "PILE_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}" ${screen} TIMEOUT 300
               LABELS "${labels}")
endfunction()

# pile_optimise_test_sources(<sources>...)
# Sources of a test program that calculate much themselves (a reference
# solver) compiled with -O1 as the libraries are, without the program's
# precompiled header, which holds the program's -O0.
function(pile_optimise_test_sources)
  if(PILE_SANITIZE)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS -O1
                                SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# pile_add_tests_on_screen(<name> <screen> <filter>)
# The tests of a DESKTOP program that `filter` selects (a GoogleTest
# filter) once more on a screen of another size, named "<screen>/<test>".
function(pile_add_tests_on_screen name screen filter)
  if(NOT TARGET ${name})
    return()
  endif()
  set(labels x11)
  if(PILE_TSAN)
    list(APPEND labels tsan)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${screen}/" TEST_FILTER "${filter}"
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "PILE_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "PILE_TEST_SCREEN=set:${screen}" TIMEOUT 300 LABELS "${labels}")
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

# Precompiled headers. Most of a unit's compile time goes into parsing the
# standard library's and Qt's headers (a 250-line dialog source reads 160 000
# lines of them), so every target of two or more C++ sources gets one
# header set, precompiled once per target: the standard headers most units
# include, Qt's common widget headers where the target compiles against Qt
# Widgets, GoogleTest and GoogleMock for the test executables. Only with
# clang, whose precompiled headers are small and load lazily.
set(PILE_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <set> <string> <string_view> <system_error> <unordered_map> <utility>
    <vector>)
set(PILE_PCH_QT <QApplication> <QComboBox> <QDialog> <QImage> <QKeyEvent> <QLineEdit> <QPainter>
    <QPointer> <QPushButton> <QTreeWidget> <QWidget>)
set(PILE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# Whether a target compiles against Qt Widgets: linked directly, or through
# the public link interface of one of our libraries.
function(_pile_compiles_with_widgets target out)
  get_property(seen GLOBAL PROPERTY _PILE_WIDGETS_SEEN_${target} SET)
  if(seen)
    get_property(result GLOBAL PROPERTY _PILE_WIDGETS_SEEN_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set(result OFF)
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(libs ${target} LINK_LIBRARIES)
  endif()
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "^\\$<LINK_ONLY:" OR lib MATCHES "NOTFOUND$")
      continue()
    endif()
    if(lib STREQUAL "Qt6::Widgets")
      set(result ON)
      break()
    endif()
    if(TARGET ${lib} AND NOT lib MATCHES "::")
      _pile_compiles_with_widgets(${lib} dep)
      if(dep)
        set(result ON)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _PILE_WIDGETS_SEEN_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_pile_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _pile_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every folder is added.
function(pile_precompile_headers)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  _pile_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 2)
      continue()
    endif()
    set(headers ${PILE_PCH_STD})
    _pile_compiles_with_widgets(${target} widgets)
    if(widgets)
      list(APPEND headers ${PILE_PCH_QT})
    endif()
    get_target_property(tests ${target} PILE_TESTS)
    if(tests)
      list(APPEND headers ${PILE_PCH_TEST})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()

# Called once, after every folder is added. The ThreadSanitizer build makes
# only its test programs and what they link or start, not every library and
# program of the project.
function(pile_build_only_tests_under_tsan)
  if(NOT PILE_TSAN)
    return()
  endif()
  _pile_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(tests ${target} PILE_TESTS)
    if(NOT tests AND NOT type STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()
