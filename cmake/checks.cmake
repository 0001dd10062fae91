# The checking builds.
#
# SUITE_SANITIZE: every library, program and test with AddressSanitizer and
#   UndefinedBehaviorSanitizer (any undefined behaviour ends the process).
#   Test names get the prefix "asan/"; a test that cannot run under the
#   sanitizers skips itself there (SKIP_UNDER_SANITIZER in
#   tests/support/sanitizer.h, with the reason).
# SUITE_FUZZ: clang only; the reader layers instrumented for libFuzzer with
#   both sanitizers, and the fuzz targets of tests/fuzz.
#
# suite_side_trees(): in the normal tree, the tests of the checking trees
#   that ./setup.sh builds beside it in CI (build/asan, build/fuzz) join this
#   tree's CTest run when they have been built.

if(SUITE_SANITIZE AND SUITE_FUZZ)
  message(FATAL_ERROR "SUITE_SANITIZE and SUITE_FUZZ are separate trees; turn on one of them")
endif()

set(SUITE_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                          -fno-omit-frame-pointer)

if(SUITE_SANITIZE)
  add_compile_options(${SUITE_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(SUITE_SANITIZED=1)
  set(SUITE_TEST_PREFIX "asan/")
endif()

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang (libFuzzer): configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(${SUITE_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(SUITE_SANITIZED=1 SUITE_FUZZING=1)
  set(SUITE_WITH_WINDOW OFF CACHE BOOL "" FORCE)
  set(SUITE_WITH_BENCH OFF CACHE BOOL "" FORCE)
  set(SUITE_TEST_PREFIX "fuzz/")
endif()

function(suite_side_trees)
  if(SUITE_SANITIZE OR SUITE_FUZZ)
    return()
  endif()
  set(file "${CMAKE_BINARY_DIR}/suite_side_trees.cmake")
  file(WRITE "${file}"
       "# Written by cmake/checks.cmake: the checking trees built beside this one.\n"
       "foreach(tree asan fuzz)\n"
       "  if(EXISTS \"${CMAKE_BINARY_DIR}/\${tree}/CTestTestfile.cmake\")\n"
       "    subdirs(\"${CMAKE_BINARY_DIR}/\${tree}\")\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
