# One library per source folder; the sources are globbed so adding a file needs no CMake edit.
set(QUORVIX_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

function(quorvix_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;RESOURCES;EXTRA_DIRS" ${ARGN})
  set(sources)
  foreach(d ${dir} ${ARG_EXTRA_DIRS})
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h")
    list(APPEND sources ${found})
  endforeach()
  # A folder with no sources yet is a header-less interface target, so dependants link before it fills.
  if(NOT sources AND NOT ARG_RESOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${ARG_RESOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_options(${name} PRIVATE ${QUORVIX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per test folder; each GoogleTest case becomes a CTest test.
function(quorvix_tests name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUORVIX_WARNINGS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE quorvix_test_main ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUORVIX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUORVIX_TEST_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    QUORVIX_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
