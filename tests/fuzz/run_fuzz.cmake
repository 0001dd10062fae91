# One short fuzz run of a target from its seeds, for CTest:
#   cmake -DFUZZER=... -DSEEDS=dir -DWORK=dir -DRUNS=n -DMAX_LEN=n -P run_fuzz.cmake
# The inputs libFuzzer finds go to WORK (emptied first, so that every run
# starts from the seeds alone); the seeds are never written.  A crash,
# sanitizer report or time-out fails the test, its input saved in WORK as
# crash-*, leak-* or timeout-*.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus")
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -timeout=20 -rss_limit_mb=2048
          -print_final_stats=1 "-artifact_prefix=${WORK}/" "${WORK}/corpus" "${SEEDS}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzing ${FUZZER} failed (${rc}); the input is in ${WORK}")
endif()
