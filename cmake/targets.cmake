# The four kinds of target: a folder's library, a program, a folder's tests and a benchmark.

# Compiles one header set ahead of time, for the targets that reuse it.
function(quelmor_precompile name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

set(common_headers <algorithm> <array> <atomic> <boost/describe.hpp> <boost/mp11.hpp> <charconv> <chrono>
    <filesystem> <functional> <map> <memory> <mutex> <optional> <ranges> <set> <span> <string> <thread>
    <unordered_map> <unordered_set> <variant> <vector>)
quelmor_precompile(core_headers ${common_headers})
quelmor_precompile(test_headers ${common_headers} <gmock/gmock.h> <gtest/gtest.h>)
target_link_libraries(test_headers PRIVATE GTest::gmock)

function(quelmor_own_code target headers)
  target_compile_options(${target} PRIVATE ${QUELMOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(${target} REUSE_FROM ${headers})
endfunction()

# quelmor_library(<name> [PUBLIC <library>...] [PRIVATE <library>...])
# The library quelmor::<name>, of every .cpp file in and below the current folder.
function(quelmor_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  list(FILTER sources EXCLUDE REGEX "(/|_)main\\.cpp$")
  add_library(quelmor_${name} STATIC ${sources})
  add_library(quelmor::${name} ALIAS quelmor_${name})
  quelmor_own_code(quelmor_${name} core_headers)
  target_link_libraries(quelmor_${name} ${ARGN})
endfunction()

# quelmor_program(<name> <folder of the bundle> <main file> <library>...)
function(quelmor_program name folder main)
  add_executable(${name} ${main})
  quelmor_own_code(${name} core_headers)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${folder})
endfunction()

# quelmor_tests(<folder> <library>...)
# The program tests/<folder>_test, of every .cpp file in tests/<folder>. Like bin/, tests/ lies beside
# Resources/, so a test finds the detection service and the PDF library as the application does.
# "windowless" is the target, and the label, of the tests that need neither the shell nor the page.
include(GoogleTest)
add_custom_target(windowless)
function(quelmor_tests folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_executable(${folder}_test ${sources})
  quelmor_own_code(${folder}_test test_headers)
  target_link_libraries(${folder}_test PRIVATE test_support GTest::gmock_main ${ARGN})
  if(NOT quelmor::shell IN_LIST ARGN)
    add_dependencies(windowless ${folder}_test)
    set(label PROPERTIES LABELS windowless)
  endif()
  gtest_discover_tests(${folder}_test ${label} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# quelmor_bench(<name> <library>...)
# The program bench/<name>_bench, of bench/<name>_bench.cpp.
function(quelmor_bench name)
  add_executable(${name}_bench ${name}_bench.cpp)
  quelmor_own_code(${name}_bench test_headers)
  target_link_libraries(${name}_bench PRIVATE test_support benchmark::benchmark_main ${ARGN})
  add_dependencies(benchmarks ${name}_bench)
endfunction()
