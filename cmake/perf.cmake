# The floors make perf measures Tesselo against: a bare SDL2 window of the same size, in C so
# that it loads no more than SDL itself.
if(TESSELO_BENCH)
  add_executable(tesselo-floor-window ${CMAKE_SOURCE_DIR}/bench/floor/floor_window.c)
  target_link_libraries(tesselo-floor-window PRIVATE PkgConfig::SDL2)
endif()
