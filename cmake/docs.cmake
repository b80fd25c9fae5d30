# The pictures of the README and the guides (make docs): the headless host's screen snaps
# enlarged as the window shows them.
add_executable(tesselo-enlarge ${CMAKE_SOURCE_DIR}/tools/enlarge.cpp)
target_link_libraries(tesselo-enlarge PRIVATE tesselo_platform PNG::PNG)

# The README's and the guides' links lead somewhere, and its two commands are the Makefile's.
if(TESSELO_TESTS)
  add_test(NAME docs.links COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/docs/links_test.py
                                   ${CMAKE_SOURCE_DIR})
  set_tests_properties(docs.links PROPERTIES LABELS docs)
endif()
