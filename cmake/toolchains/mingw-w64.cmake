# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which C++
# threads need). The libraries built by scripts/windows-deps.sh are found in the folder given as
#   -DTESSELO_WINDOWS_PREFIX=CACHE_DIR/prefix
# and zlib and the C runtime in /usr/x86_64-w64-mingw32. Programs built here that the build runs
# itself (and the tests) run under Wine, in a wine prefix of the build tree's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSELO_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TESSELO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSELO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSELO_MINGW_TRIPLET}-windres)

# try_compile projects read this file again without the cache: pass the prefix on to them.
if(NOT TESSELO_WINDOWS_PREFIX AND DEFINED ENV{TESSELO_WINDOWS_PREFIX})
  set(TESSELO_WINDOWS_PREFIX "$ENV{TESSELO_WINDOWS_PREFIX}")
endif()
if(TESSELO_WINDOWS_PREFIX)
  set(ENV{TESSELO_WINDOWS_PREFIX} "${TESSELO_WINDOWS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSELO_WINDOWS_PREFIX TESSELO_WINE)

set(CMAKE_FIND_ROOT_PATH ${TESSELO_WINDOWS_PREFIX} /usr/${TESSELO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows libraries, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
    "${TESSELO_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${TESSELO_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Everything linked in, the C and C++ runtimes and winpthreads too: the programs need no DLL
# beyond Windows' own, and the build's helpers run under Wine without a MinGW DLL folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# find_library (pkg_check_modules too) would take a DLL's import library, libz.dll.a, before the
# static libz.a, and a full path to it overrides -static. The Windows platform file sets the
# suffixes after this file is read, so they are set again once a project has started.
set(CMAKE_PROJECT_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-static.cmake")

# -DTESSELO_WINE=OFF (the dependency build) runs nothing under Wine and makes no wine prefix.
if(DEFINED TESSELO_WINE AND NOT TESSELO_WINE)
  return()
endif()
get_filename_component(_tesselo_source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_tesselo_source}/scripts/wine-run.sh;${CMAKE_BINARY_DIR}/wine")
# Making a wine prefix takes several seconds: made here once, not by the first of the build's
# parallel test discoveries, which would all wait for it past their time limit.
get_property(_tesselo_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tesselo_try_compile AND NOT EXISTS "${CMAKE_BINARY_DIR}/wine/.ready")
  message(STATUS "Making the build's wine prefix in ${CMAKE_BINARY_DIR}/wine")
  execute_process(COMMAND "${_tesselo_source}/scripts/wine-run.sh" "${CMAKE_BINARY_DIR}/wine"
                          cmd /c exit 0 RESULT_VARIABLE _tesselo_wine OUTPUT_QUIET)
  if(NOT _tesselo_wine EQUAL 0)
    message(FATAL_ERROR "Wine cannot run programs in ${CMAKE_BINARY_DIR}/wine (${_tesselo_wine})")
  endif()
endif()
