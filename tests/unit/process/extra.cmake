# The allocation-failure test runs with the program's own allocation functions.
target_link_libraries(unit_process_allocation_failure_test PRIVATE novra_allocation_operators)
