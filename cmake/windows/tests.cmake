# The Windows build's tests, run under Wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR).
#
# Wine is not Windows, but it runs the same .exe over the same Windows API, so every test that
# needs nothing but the program's files runs here. Left out, by one rule: a test source that
# includes a POSIX system header (<unistd.h>, <sys/...>, <dirent.h>, <fcntl.h>) uses what
# Windows lacks (child processes by fork, FIFOs, links, modes, umask, terminals), and the
# window tests need an X server of their own (e2e). The other suites run whole.

# Wine sees the Linux root as drive Z:, so the paths built into the tests start there (the
# tests change into folders on drive C:, where a path from the root would be C:'s).
set(TESSELO_TEST_ROOT "Z:")
list(REMOVE_ITEM test_layers e2e)

function(tesselo_windows_test_sources var)
  set(kept)
  foreach(f ${${var}})
    file(STRINGS ${f} posix_includes
         REGEX "^#include <(unistd|dirent|fcntl|termios|pty|sys/[a-z_]+)\\.h>")
    if(NOT posix_includes)
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# A command that runs a built .exe (of the build's top folder) under the emulator, for the
# shell-script tests.
function(tesselo_wine_wrapper name)
  set(wrapper ${CMAKE_BINARY_DIR}/wine-${name})
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "\" \"" emulator)
  file(WRITE ${wrapper} "#!/bin/sh\nexec \"${emulator}\" \"${CMAKE_BINARY_DIR}/${name}.exe\" \"$@\"\n")
  file(CHMOD ${wrapper} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
tesselo_wine_wrapper(tesselo)
tesselo_wine_wrapper(tsl)

# The long replays, byte for byte against the digests the Linux build stored.
add_test(NAME windows.replay
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/replay.sh ${CMAKE_BINARY_DIR}/wine-tesselo)
# tsl's files, byte for byte the Linux build's (TESSELO_NATIVE_BUILD: the Linux build tree).
set(TESSELO_NATIVE_BUILD "" CACHE PATH "The Linux build whose tsl the Windows one is compared with")
if(TESSELO_NATIVE_BUILD)
  add_test(NAME windows.tsl_outputs
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/tsl_outputs.sh
                   ${TESSELO_NATIVE_BUILD}/tsl ${CMAKE_BINARY_DIR}/wine-tsl)
  # The README's commands typed in cmd: wildcards, "\" paths and redirected output.
  add_test(NAME windows.tsl_cmd
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/tsl_cmd.sh ${TESSELO_NATIVE_BUILD}/tsl
                   ${CMAKE_BINARY_DIR}/tsl.exe ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh
                   ${CMAKE_BINARY_DIR}/wine)
  set_tests_properties(windows.tsl_cmd PROPERTIES LABELS windows)
endif()
set_tests_properties(windows.replay PROPERTIES LABELS windows)
if(TEST windows.tsl_outputs)
  set_tests_properties(windows.tsl_outputs PROPERTIES LABELS windows)
endif()
