# tsl: the tile-file companion, built beside tesselo on the same device layer.
tesselo_layer(tsl tesselo_device PNG::PNG)

add_executable(tsl ${CMAKE_SOURCE_DIR}/src/tsl_main/main.cpp)
target_link_libraries(tsl PRIVATE tesselo_tsl)
install(TARGETS tsl RUNTIME DESTINATION bin)

if(TARGET tsl_tests)
  target_link_libraries(tsl_tests PRIVATE tesselo_tsl)
  target_compile_definitions(tsl_tests PRIVATE TSL_EXE="$<TARGET_FILE:tsl>")
  add_dependencies(tsl_tests tsl)
endif()

if(TARGET bench_slice)
  target_link_libraries(bench_slice PRIVATE tesselo_tsl)
endif()
