# Each platform layer (a folder of platform/) and the folder of operating-system seams it runs
# on; a folder may be both. A new platform is a new folder and one line here.
set(NOVRA_SYSTEM_OF_gtk linux)
set(NOVRA_SYSTEM_OF_win32 windows)
set(NOVRA_SYSTEM_OF_unsupported unsupported)

# Languages a platform layer needs beyond C and C++ (the Windows resource compiler).
set(NOVRA_LANGUAGES_OF_win32 RC)

if(NOT DEFINED NOVRA_SYSTEM_OF_${NOVRA_PLATFORM})
  message(FATAL_ERROR "Unknown platform layer '${NOVRA_PLATFORM}': no entry in platform/platforms.cmake")
endif()
set(NOVRA_SYSTEM ${NOVRA_SYSTEM_OF_${NOVRA_PLATFORM}})
set(NOVRA_PLATFORM_LANGUAGES ${NOVRA_LANGUAGES_OF_${NOVRA_PLATFORM}})
