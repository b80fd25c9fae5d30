# The reliability suites: fault injection and the long random session (reliability_tests), and
# the kill test (crash_safety_tests, labelled slow: it runs the built program some 200 times, so
# only the plain build's run of the suite takes it).
if(TESSELO_TESTS)
  file(GLOB reliability_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/reliability/*.cpp)
  set(reliability_support ${reliability_sources})
  list(FILTER reliability_support EXCLUDE REGEX "_test\\.cpp$")
  set(reliability_tests ${reliability_sources})
  list(FILTER reliability_tests INCLUDE REGEX "_test\\.cpp$")
  set(crash_tests ${reliability_tests})
  list(FILTER crash_tests INCLUDE REGEX "/crash_[^/]*$")
  list(FILTER reliability_tests EXCLUDE REGEX "/crash_[^/]*$")

  if(reliability_tests)
    add_executable(reliability_tests ${reliability_tests} ${reliability_support})
    target_link_libraries(reliability_tests PRIVATE tesselo_test_support GTest::gtest_main)
    add_dependencies(reliability_tests tesselo tesselo_data)
    gtest_discover_tests(reliability_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} NO_PRETTY_VALUES
                         DISCOVERY_TIMEOUT 60 PROPERTIES LABELS reliability TIMEOUT 1500)
  endif()
  if(crash_tests)
    add_executable(crash_safety_tests ${crash_tests})
    target_link_libraries(crash_safety_tests PRIVATE tesselo_test_support GTest::gtest_main)
    add_dependencies(crash_safety_tests tesselo tesselo_data)
    gtest_discover_tests(crash_safety_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} NO_PRETTY_VALUES
                         DISCOVERY_TIMEOUT 60 PROPERTIES LABELS slow TIMEOUT 300)
  endif()
endif()
