# The build-machine half of a cross build (NOVRA_HOST_BUILD): web/, tools/ and context/ for
# the build machine, plus the host-side programs of the Windows tests.
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/win32/host/CMakeLists.txt)
  add_subdirectory(tests/win32/host)
endif()
