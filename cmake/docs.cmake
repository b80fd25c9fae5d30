# The README's pictures (make docs): the headless host's screen snaps enlarged as the window
# shows them.
add_executable(tesselo-enlarge ${CMAKE_SOURCE_DIR}/tools/enlarge.cpp)
target_link_libraries(tesselo-enlarge PRIVATE tesselo_platform PNG::PNG)
