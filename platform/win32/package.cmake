# Everything the Windows program ships with, in one place: the executable's resources (icon,
# version block, manifest), where the program lies in an install, and the package (a ZIP
# archive, and an installer when makensis is at hand) holding the program and its README.
set(NOVRA_WIN32_PACKAGE ${CMAKE_CURRENT_LIST_DIR}/package)
configure_file(${NOVRA_WIN32_PACKAGE}/novra-wallet.rc.in ${CMAKE_BINARY_DIR}/generated/novra-wallet.rc @ONLY)
target_sources(novra_platform INTERFACE ${CMAKE_BINARY_DIR}/generated/novra-wallet.rc)
# The program sits at the top of the package, beside its README (src/ installs it there).
set(NOVRA_PROGRAM_INSTALL_FOLDER . PARENT_SCOPE)
install(FILES ${NOVRA_WIN32_PACKAGE}/README.txt DESTINATION .)

set(CPACK_PACKAGE_NAME novra-wallet)
set(CPACK_PACKAGE_VENDOR NOVRA)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NOVRA Wallet")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME novra-wallet-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "NOVRA Wallet")
set(CPACK_PACKAGE_EXECUTABLES novra-wallet "NOVRA Wallet")
set(CPACK_RESOURCE_FILE_README ${NOVRA_WIN32_PACKAGE}/README.txt)
set(CPACK_GENERATOR ZIP)
find_program(NOVRA_MAKENSIS makensis)
if(NOVRA_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
  set(CPACK_NSIS_DISPLAY_NAME "NOVRA Wallet")
  set(CPACK_NSIS_PACKAGE_NAME "NOVRA Wallet")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME novra-wallet.exe)
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/icons/icon.ico)
endif()
include(CPack)
