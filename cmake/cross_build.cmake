# The target half of a cross build, included from the top level. Build-time programs
# (tools/) and the tests that read the built executable must run on the build machine, so a
# host build of this same tree (build/windows/host) makes them, once at configure time and
# again, when their sources change, before anything of the Windows build uses them.
set(NOVRA_HOST_BUILD_DIR "${CMAKE_BINARY_DIR}/host")
# The toolchain points pkg-config at the target's libraries; the host build needs its own.
set(novra_host_env ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH)

execute_process(
  COMMAND ${novra_host_env} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${NOVRA_HOST_BUILD_DIR} -G Ninja
          -DCMAKE_BUILD_TYPE=Release -DNOVRA_HOST_BUILD=ON -DNOVRA_BUILD_TESTS=OFF -DNOVRA_BUILD_BENCH=OFF
  RESULT_VARIABLE novra_host_configure_result)
if(NOT novra_host_configure_result EQUAL 0)
  message(FATAL_ERROR "Configuring the host build in ${NOVRA_HOST_BUILD_DIR} failed")
endif()
execute_process(
  COMMAND ${novra_host_env} ${CMAKE_COMMAND} --build ${NOVRA_HOST_BUILD_DIR} -j 2
  RESULT_VARIABLE novra_host_build_result)
if(NOT novra_host_build_result EQUAL 0)
  message(FATAL_ERROR "Building the host tools in ${NOVRA_HOST_BUILD_DIR} failed")
endif()

# tools/ imports its programs from here when cross-compiling.
set(NOVRA_HOST_TOOLS_DIR "${NOVRA_HOST_BUILD_DIR}/tools" CACHE PATH "Folder holding the tools built for the build machine" FORCE)

add_custom_target(novra_host_build ALL
  COMMAND ${novra_host_env} ${CMAKE_COMMAND} --build ${NOVRA_HOST_BUILD_DIR} -j 2
  COMMENT "Building the host tools and host-side tests"
  USES_TERMINAL)
# Generated sources of the context run the host tools: order them after the host build.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL add_dependencies novra_context novra_host_build)
