# veldra_add_gtest(name SOURCES a.cpp b.cpp LIBS lib... [LABELS gl ...])
# One GoogleTest binary; each case becomes its own CTest test. Tests that
# need a window or OpenGL carry the label "gl" so the sanitizer run can skip them.
include(GoogleTest)
find_package(GTest REQUIRED)

function(veldra_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Header-only helpers shared by every test binary (tests/support).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "VELDRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Window tests share one X display: run them one at a time, so no window
  # covers another's pixels and no test finds another test's window.
  if("gl" IN_LIST T_LABELS)
    list(APPEND props RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
endfunction()
