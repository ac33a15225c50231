# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX thread model, which
# provides std::thread and std::mutex). Everything is linked statically so the program
# needs no run-time DLL beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NOVRA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NOVRA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NOVRA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NOVRA_MINGW_TRIPLE}-windres)

# Libraries built for the target (scripts/windows-deps.sh) live under this prefix.
set(NOVRA_WINDOWS_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps/prefix"
    CACHE PATH "Prefix of the libraries cross-built for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/${NOVRA_MINGW_TRIPLE} ${NOVRA_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the target's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${NOVRA_WINDOWS_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# -municode -mwindows belong to the program alone (platform/win32/CMakeLists.txt): CMake's own
# probe programs and the console test helpers enter through main().
