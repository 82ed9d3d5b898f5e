# The checking build: AddressSanitizer and UndefinedBehaviorSanitizer over everything, and
# with QUORVEL_FUZZ the libFuzzer targets, their code instrumented for coverage (clang only).
option(QUORVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(QUORVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                            -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Some targets turn off GCC warnings that clang does not have.
  add_compile_options(-Wno-unknown-warning-option)
endif()
if(QUORVEL_SANITIZE)
  add_compile_options(${QUORVEL_SANITIZER_FLAGS})
  add_link_options(${QUORVEL_SANITIZER_FLAGS})
endif()
if(QUORVEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORVEL_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A sanitised library leaves the sanitizer runtime to the program that loads it.
if(QUORVEL_SANITIZE OR QUORVEL_FUZZ)
  set(QUORVEL_NO_UNDEFINED "")
else()
  set(QUORVEL_NO_UNDEFINED -Wl,--no-undefined)
endif()

# quorvel_add_fuzz(<target> SOURCES <files...> LIBS <libs...> CORPUS <folder of seeds>)
#   A libFuzzer program and the test fuzz_<target>, which runs it from the seeds for
#   QUORVEL_FUZZ_SECONDS (environment; 60 by default) and fails on any finding.
function(quorvel_add_fuzz target)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} quorvel_warnings)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  add_test(NAME fuzz_${target}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${target}> -DSEEDS=${ARG_CORPUS}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${target}-corpus
            -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
  set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz)
endfunction()
