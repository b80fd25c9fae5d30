# pugixml, zstd and the nlohmann-json headers for tsl map in the Windows build, from the prefix
# scripts/windows-map-deps.sh made beside the one of the other libraries.
set(TESSELO_WINDOWS_MAP_PREFIX "${TESSELO_WINDOWS_PREFIX}/../map-prefix"
    CACHE PATH "The prefix scripts/windows-map-deps.sh builds into")
get_filename_component(map_prefix "${TESSELO_WINDOWS_MAP_PREFIX}" ABSOLUTE)
foreach(f lib/libpugixml.a lib/libzstd.a include/nlohmann/json.hpp)
  if(NOT EXISTS ${map_prefix}/${f})
    message(FATAL_ERROR "${map_prefix}/${f} is missing: run scripts/windows-map-deps.sh")
  endif()
endforeach()
add_library(tesselo_map_libraries INTERFACE)
target_include_directories(tesselo_map_libraries INTERFACE ${map_prefix}/include)
target_link_libraries(tesselo_map_libraries INTERFACE ${map_prefix}/lib/libpugixml.a
                      ${map_prefix}/lib/libzstd.a ZLIB::ZLIB)
set(TESSELO_MAP_LIBRARIES tesselo_map_libraries)
set(TESSELO_MAP_LICENCES ${map_prefix}/share/licenses/pugixml.txt
    ${map_prefix}/share/licenses/zstd.txt ${map_prefix}/share/licenses/nlohmann-json.txt)
