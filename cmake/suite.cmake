# suite_library(NAME [DEPS ...])
#   One static library per folder: every .cpp directly in the folder (and in
#   its src/ subfolder, if any).  Headers are included as "folder/name.h"
#   from the source root.
function(suite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES_EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  foreach(ex IN LISTS ARG_SOURCES_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# suite_tests(NAME DEPS ...)
#   One GoogleTest executable per test folder from every *_test.cpp in it.
function(suite_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} suite_test_support
                        GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60 TEST_PREFIX "${SUITE_TEST_PREFIX}")
endfunction()
