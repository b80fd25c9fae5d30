# libFuzzer targets for everything that reads outside input (tests/fuzz/fuzz_*.cpp), and the
# tool that writes their seed corpora. Only with -DTESSELO_FUZZ=ON, clang and
# -DTESSELO_SANITIZE=ON: the targets run under AddressSanitizer and UBSan.
option(TESSELO_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(TESSELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSELO_FUZZ needs clang: CC=clang CXX=clang++ cmake ...")
  endif()
  if(NOT TESSELO_SANITIZE)
    message(FATAL_ERROR "TESSELO_FUZZ needs -DTESSELO_SANITIZE=ON")
  endif()

  # The program's libraries carry the fuzzer's coverage instrumentation; only the targets link
  # its runtime.
  foreach(layer platform device toolkit editor progger shell tsl)
    target_compile_options(tesselo_${layer} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  # Checksums a mutated PNG gets wrong would stop nearly every input before the decoding.
  target_compile_definitions(tesselo_tsl PRIVATE TESSELO_PNG_IGNORE_CHECKSUMS)

  add_library(tesselo_fuzz_support STATIC ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_support.cpp)
  target_include_directories(tesselo_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tesselo_fuzz_support PUBLIC tesselo_core tesselo_tsl)
  target_compile_options(tesselo_fuzz_support PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_definitions(tesselo_fuzz_support PRIVATE
      TESSELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
  list(REMOVE_ITEM fuzz_sources ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_support.cpp)
  set(fuzz_targets)
  foreach(f ${fuzz_sources})
    get_filename_component(fname ${f} NAME_WE)
    add_executable(${fname} ${f})
    target_link_libraries(${fname} PRIVATE tesselo_fuzz_support tesselo_tsl)
    target_compile_definitions(${fname} PRIVATE TESSELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_compile_options(${fname} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${fname} PRIVATE -fsanitize=fuzzer,address,undefined)
    list(APPEND fuzz_targets ${fname})
  endforeach()

  add_executable(tesselo-fuzz-corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/make_corpus.cpp)
  target_compile_definitions(tesselo-fuzz-corpus PRIVATE TESSELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The PNG seeds come from tsl's own writer.
  target_link_libraries(tesselo-fuzz-corpus PRIVATE tesselo_tsl)

  add_custom_target(fuzzers DEPENDS ${fuzz_targets} tesselo-fuzz-corpus)
endif()
