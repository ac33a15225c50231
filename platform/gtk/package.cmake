# The Linux package's files, all in platform/gtk/package/.
set(NOVRA_LINUX_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/package)

# Desktop integration: the entry that menus show, its icon in the hicolor theme and the
# AppStream description that software centres read. The names match the window's class.
install(FILES ${NOVRA_LINUX_PACKAGE_DIR}/com.novra.wallet.desktop DESTINATION share/applications)
install(FILES ${NOVRA_LINUX_PACKAGE_DIR}/com.novra.wallet.metainfo.xml DESTINATION share/metainfo)
if(EXISTS ${CMAKE_SOURCE_DIR}/icons/icon.png)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/icon.png DESTINATION share/icons/hicolor/256x256/apps
          RENAME com.novra.wallet.png)
else()
  message(WARNING "icons/icon.png is missing: the installed desktop entry will have no icon")
endif()

# The Debian package: `cpack -G DEB` in a release build makes novra-wallet_<version>_amd64.deb
# with the program, its desktop integration, a manual page, the changelog and the copyright
# file. Run-time dependencies come from dpkg-shlibdeps.
set(NOVRA_DEBIAN_DIR ${NOVRA_LINUX_PACKAGE_DIR}/debian)
set(NOVRA_DEBIAN_BUILD_DIR ${CMAKE_BINARY_DIR}/debian)

# Debian wants the changelog and manual page compressed, without a time stamp inside.
foreach(source changelog novra-wallet.1)
  add_custom_command(OUTPUT ${NOVRA_DEBIAN_BUILD_DIR}/${source}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${NOVRA_DEBIAN_BUILD_DIR}
                     COMMAND gzip -9 -n -c ${NOVRA_DEBIAN_DIR}/${source} > ${NOVRA_DEBIAN_BUILD_DIR}/${source}.gz
                     DEPENDS ${NOVRA_DEBIAN_DIR}/${source}
                     VERBATIM)
endforeach()
add_custom_target(novra_debian_files ALL
                  DEPENDS ${NOVRA_DEBIAN_BUILD_DIR}/changelog.gz ${NOVRA_DEBIAN_BUILD_DIR}/novra-wallet.1.gz)
install(FILES ${NOVRA_DEBIAN_BUILD_DIR}/novra-wallet.1.gz DESTINATION share/man/man1)
install(FILES ${NOVRA_DEBIAN_DIR}/copyright ${NOVRA_DEBIAN_BUILD_DIR}/changelog.gz
        DESTINATION share/doc/novra-wallet)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME novra-wallet)
set(CPACK_PACKAGE_VENDOR NOVRA)
set(CPACK_PACKAGE_CONTACT "NOVRA <wallet@novra.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NOVRA wallet in its own desktop window")
set(CPACK_PACKAGE_DESCRIPTION
    "NOVRA Wallet opens one window that shows the NOVRA wallet served by the\n"
    "local wallet service at http://localhost:8081/, which must be running on\n"
    "the same computer. It keeps no settings of its own and ends when its\n"
    "window is closed.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
