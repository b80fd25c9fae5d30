# Read after each project() of a MinGW-w64 build (mingw-w64.cmake names it): libraries are found
# as static archives only, as the programs are linked with -static.
set(CMAKE_FIND_LIBRARY_SUFFIXES ".a")
