# Each platform layer (a folder of platform/) and the folder of operating-system seams it runs
# on; a folder may be both. A new platform is a new folder and its lines here.
set(NOVRA_SYSTEM_OF_gtk linux)
set(NOVRA_SYSTEM_OF_win32 windows)
set(NOVRA_SYSTEM_OF_unsupported unsupported)

# Languages a platform layer needs beyond C and C++ (the Windows resource compiler).
set(NOVRA_LANGUAGES_OF_win32 RC)

# The folders of tests/ that need the platform, registered for it alone (tests/unit runs on
# every platform that builds natively).
set(NOVRA_TESTS_OF_gtk gtk e2e isolation package)
set(NOVRA_TESTS_OF_win32 win32)
# Likewise the folders of bench/ that need the platform's engine.
set(NOVRA_BENCHES_OF_gtk startup soak)

if(NOT DEFINED NOVRA_SYSTEM_OF_${NOVRA_PLATFORM})
  message(FATAL_ERROR "Unknown platform layer '${NOVRA_PLATFORM}': no entry in platform/platforms.cmake")
endif()
set(NOVRA_SYSTEM ${NOVRA_SYSTEM_OF_${NOVRA_PLATFORM}})
set(NOVRA_PLATFORM_LANGUAGES ${NOVRA_LANGUAGES_OF_${NOVRA_PLATFORM}})
set(NOVRA_PLATFORM_TESTS ${NOVRA_TESTS_OF_${NOVRA_PLATFORM}})
set(NOVRA_PLATFORM_BENCHES ${NOVRA_BENCHES_OF_${NOVRA_PLATFORM}})
