# Runs one libFuzzer program: the committed seeds are read, what it finds new goes to WORK,
# and so does the input of a fault it finds (crash-*, leak-*, timeout-*).
#   cmake -DFUZZER=<program> -DSEEDS=<seed folder> -DWORK=<folder> -P RunFuzzer.cmake
set(seconds 60)
if(DEFINED ENV{QUORVEL_FUZZ_SECONDS})
  set(seconds $ENV{QUORVEL_FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${FUZZER} -max_total_time=${seconds} -rss_limit_mb=2048 -timeout=10
          -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK} ${SEEDS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit status ${status})")
endif()
