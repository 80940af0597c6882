# veldra_add_gtest(name SOURCES a.cpp b.cpp LIBS lib... [LABELS gl ...])
# One GoogleTest binary; each case becomes its own CTest test. Tests that
# need a window or OpenGL carry the label "gl" so the sanitizer run can skip them.
# Every binary has the main of tests/support (a temporary folder of its own,
# process-wide state checked around every test) and knows the source folder
# from its build, so it runs the same whether CTest or a person starts it.
include(GoogleTest)
find_package(GTest REQUIRED)

function(veldra_test_main_library)
  if(TARGET veldra_test_main)
    return()
  endif()
  add_library(veldra_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp
              ${CMAKE_SOURCE_DIR}/tests/support/ProcessState.cpp ${CMAKE_SOURCE_DIR}/tests/support/TestFiles.cpp)
  target_link_libraries(veldra_test_main PUBLIC GTest::gtest)
  target_include_directories(veldra_test_main PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(veldra_test_main PRIVATE VELDRA_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# The heap counter of tests/support/HeapUsage.h. A binary that lists it in
# LIBS counts every allocation; its malloc and relatives are exported so that
# libraries loaded later (and the C library itself) call them too. An object
# library: its malloc must be linked in, not looked for only when missing.
function(veldra_heap_usage_library)
  if(TARGET veldra_heap_usage)
    return()
  endif()
  add_library(veldra_heap_usage OBJECT ${CMAKE_SOURCE_DIR}/tests/support/HeapUsage.cpp)
  target_include_directories(veldra_heap_usage PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
  foreach(symbol malloc calloc realloc free memalign aligned_alloc posix_memalign valloc pvalloc)
    target_link_options(veldra_heap_usage INTERFACE "LINKER:--export-dynamic-symbol=${symbol}")
  endforeach()
endfunction()
veldra_heap_usage_library()

function(veldra_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  veldra_test_main_library()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock veldra_test_main Threads::Threads)
  # Header-only helpers shared by every test binary (tests/support).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props "")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Window tests share one X display: run them one at a time, so no window
  # covers another's pixels and no test finds another test's window.
  if("gl" IN_LIST T_LABELS)
    list(APPEND props RESOURCE_LOCK x_display)
  endif()
  if(props)
    set(props PROPERTIES ${props})
  endif()
  # Listing a binary's tests can take seconds on a loaded machine; the
  # default limit of 5 s would fail the run before any test started. The
  # tests work in an empty folder of the build, never in the source tree:
  # tools/test.sh fails when anything is left in it.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-work)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-work
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    ${props})
endfunction()
