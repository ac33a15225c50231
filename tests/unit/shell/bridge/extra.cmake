# The page scripts' own tests run under Node.js's test runner.
find_program(NODE_EXECUTABLE node)
if(NODE_EXECUTABLE)
  add_test(NAME node_bridge_page_scripts
           COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_LIST_DIR}/page_scripts.test.mjs)
  set_tests_properties(node_bridge_page_scripts PROPERTIES LABELS unit)
endif()
