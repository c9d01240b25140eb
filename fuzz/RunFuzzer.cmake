# One bounded fuzz run: every checked-in input first, whole (the seeds of fuzz/corpus/TARGET,
# the hostile and regression cases of fuzz/regressions/TARGET and the files SEEDS lists, comma
# separated), then new inputs of up to MAX_LEN bytes grown from the seeds for SECONDS seconds. A
# crash, a hang of more than 10 s on one input, a sanitizer report or a leak fails the test; the
# input that caused it is left in WORK/artifacts, to be kept in fuzz/regressions/TARGET once fixed.
set(dict)
if(EXISTS ${DICT})
  set(dict -dict=${DICT})
endif()
set(seed_files)
set(seed_option)
if(SEEDS)
  string(REPLACE "," ";" seed_files "${SEEDS}")
  set(seed_option -seed_inputs=${SEEDS})
endif()
file(REMOVE_RECURSE ${WORK}/new)
file(MAKE_DIRECTORY ${WORK}/new ${WORK}/artifacts)

# Each checked-in input whole, whatever its length.
file(GLOB kept ${CORPUS}/* ${REGRESSIONS}/*)
list(APPEND kept ${seed_files})
execute_process(COMMAND ${FUZZER} -timeout=10 -rss_limit_mb=2048 ${kept} RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}) on a checked-in input of ${CORPUS} or ${REGRESSIONS}")
endif()

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -max_len=${MAX_LEN}
          -print_final_stats=1 ${dict} ${seed_option} -artifact_prefix=${WORK}/artifacts/ ${WORK}/new ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${WORK}/artifacts")
endif()
