# SDL2, libpng and zlib for Windows, as static libraries from the prefix the dependency build
# made (TESSELO_WINDOWS_PREFIX, scripts/windows-deps.sh), so the programs need no DLL of theirs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# SDL's own main (SDL2main, which sdl2.pc names with -Dmain=SDL_main) is left out: the program
# keeps its main(), which takes its command line and console itself.
find_library(TESSELO_SDL2_LIBRARY NAMES libSDL2.a REQUIRED)
find_path(TESSELO_SDL2_INCLUDE SDL.h PATH_SUFFIXES SDL2 REQUIRED)
add_library(tesselo_sdl2 INTERFACE)
target_include_directories(tesselo_sdl2 INTERFACE ${TESSELO_SDL2_INCLUDE})
target_compile_definitions(tesselo_sdl2 INTERFACE SDL_MAIN_HANDLED)
# What static SDL2 takes from Windows (sdl2.pc's list).
target_link_libraries(tesselo_sdl2 INTERFACE ${TESSELO_SDL2_LIBRARY} m user32 gdi32 winmm imm32
                      ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
set(TESSELO_SDL2 tesselo_sdl2)

# zlib is Debian's MinGW build (libz-mingw-w64-dev); its import library is passed over above.
find_package(ZLIB REQUIRED)
