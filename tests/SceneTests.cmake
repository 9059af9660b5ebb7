# Read by ctest each time it runs (see CMakeLists.txt): one test per folder of tests/scenes,
# named as the scene test names its cases.
file(GLOB scenes LIST_DIRECTORIES true RELATIVE "${CORVEL_SCENES}" "${CORVEL_SCENES}/*")
foreach(scene IN LISTS scenes)
  if(IS_DIRECTORY "${CORVEL_SCENES}/${scene}")
    set(name "Scenes/SceneScript.ProducesTheExpectedOutputAndEntries/${scene}")
    add_test("${name}" "${CORVEL_TESTS}" "--gtest_filter=${name}")
    # A filter that selects nothing also exits 0: the case must have run and passed.
    set_tests_properties("${name}" PROPERTIES TIMEOUT 600
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\."
      FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  endif()
endforeach()
