# tsl: the tile-file companion, built beside tesselo on the same device layer.
# Tiled's maps: XML through pugixml, JSON through nlohmann-json (headers only), layer data
# packed with zlib (and gzip) or zstd.
if(WIN32)
  include(${CMAKE_SOURCE_DIR}/cmake/windows/map_libraries.cmake)
else()
  find_package(pugixml REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(zstd REQUIRED)
  set(TESSELO_MAP_LIBRARIES pugixml::pugixml nlohmann_json::nlohmann_json ZLIB::ZLIB
      zstd::libzstd_shared)
endif()
tesselo_layer(tsl tesselo_device PNG::PNG ${TESSELO_MAP_LIBRARIES})

add_executable(tsl ${CMAKE_SOURCE_DIR}/src/tsl_main/main.cpp)
target_link_libraries(tsl PRIVATE tesselo_tsl)
install(TARGETS tsl RUNTIME DESTINATION bin)

if(TARGET tsl_tests)
  target_link_libraries(tsl_tests PRIVATE tesselo_tsl)
  target_compile_definitions(tsl_tests PRIVATE TSL_EXE="$<TARGET_FILE:tsl>")
  add_dependencies(tsl_tests tsl)
endif()

foreach(b bench_slice bench_map)
  if(TARGET ${b})
    target_link_libraries(${b} PRIVATE tesselo_tsl)
  endif()
endforeach()
