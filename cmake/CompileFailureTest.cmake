# korvane_compile_failure_test(TEST SOURCE LIBRARY SAYS)
#
# A test that SOURCE, built against LIBRARY, does not compile and that the
# compiler's output holds SAYS: a misuse stops the build with a sentence
# rather than failing later. The object is built only by the test.
function(korvane_compile_failure_test test source library says)
  get_filename_component(target ${source} NAME_WE)
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${target} PRIVATE ${library})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${target})
  # One build of the tree at a time: two makes in one build directory may both
  # rewrite its dependency files.
  set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${says}" RESOURCE_LOCK korvane_build_tree)
endfunction()
