# The icon test decodes the program icon itself to compare it with the embedded pixels.
pkg_check_modules(NOVRA_TEST_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(unit_context_window_icon_test PRIVATE PkgConfig::NOVRA_TEST_PNG)
