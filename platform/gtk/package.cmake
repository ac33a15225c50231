# The Linux package's files, all in platform/gtk/package/; those that name the version are
# configured from project(VERSION) and NOVRA_RELEASE_DATE into the build folder.
set(NOVRA_LINUX_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/package)
set(NOVRA_LINUX_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/package-files)
configure_file(${NOVRA_LINUX_PACKAGE_DIR}/com.novra.wallet.metainfo.xml.in
               ${NOVRA_LINUX_PACKAGE_BUILD_DIR}/com.novra.wallet.metainfo.xml @ONLY)

# Desktop integration: the entry that menus show, its icon in the hicolor theme and the
# AppStream description that software centres read. The names match the window's class.
install(FILES ${NOVRA_LINUX_PACKAGE_DIR}/com.novra.wallet.desktop DESTINATION share/applications)
install(FILES ${NOVRA_LINUX_PACKAGE_BUILD_DIR}/com.novra.wallet.metainfo.xml DESTINATION share/metainfo)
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

# The manual page's header names the release's month and version.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ ${NOVRA_RELEASE_DATE})
set(NOVRA_RELEASE_YEAR ${CMAKE_MATCH_1})
math(EXPR NOVRA_RELEASE_MONTH_INDEX "${CMAKE_MATCH_2} - 1")
math(EXPR NOVRA_RELEASE_DAY "${CMAKE_MATCH_3}")
set(NOVRA_MONTHS January February March April May June July August September October November December)
list(GET NOVRA_MONTHS ${NOVRA_RELEASE_MONTH_INDEX} NOVRA_RELEASE_MONTH_NAME)
set(NOVRA_RELEASE_MONTH "${NOVRA_RELEASE_MONTH_NAME} ${NOVRA_RELEASE_YEAR}")
configure_file(${NOVRA_DEBIAN_DIR}/novra-wallet.1.in ${NOVRA_LINUX_PACKAGE_BUILD_DIR}/novra-wallet.1 @ONLY)

# The changelog is the package's history, one entry written per release: its newest entry must
# be this version's, dated on the release date, or the package would describe another release.
file(STRINGS ${NOVRA_DEBIAN_DIR}/changelog NOVRA_CHANGELOG_HEAD LIMIT_COUNT 1)
file(STRINGS ${NOVRA_DEBIAN_DIR}/changelog NOVRA_CHANGELOG_TRAILERS REGEX "^ -- ")
list(GET NOVRA_CHANGELOG_TRAILERS 0 NOVRA_CHANGELOG_TRAILER)
string(SUBSTRING ${NOVRA_RELEASE_MONTH_NAME} 0 3 NOVRA_RELEASE_MONTH_ABBREVIATION)
if(NOT NOVRA_CHANGELOG_HEAD MATCHES "^novra-wallet \\(${PROJECT_VERSION}\\) "
   OR NOT NOVRA_CHANGELOG_TRAILER MATCHES
          ", 0?${NOVRA_RELEASE_DAY} ${NOVRA_RELEASE_MONTH_ABBREVIATION} ${NOVRA_RELEASE_YEAR} ")
  message(FATAL_ERROR "platform/gtk/package/debian/changelog: its newest entry is not version "
                      "${PROJECT_VERSION} of ${NOVRA_RELEASE_DATE}; add that release's entry at the top")
endif()

# Debian wants the changelog and manual page compressed, without a time stamp inside.
foreach(source ${NOVRA_DEBIAN_DIR}/changelog ${NOVRA_LINUX_PACKAGE_BUILD_DIR}/novra-wallet.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${NOVRA_DEBIAN_BUILD_DIR}/${name}.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${NOVRA_DEBIAN_BUILD_DIR}
                     COMMAND gzip -9 -n -c ${source} > ${NOVRA_DEBIAN_BUILD_DIR}/${name}.gz
                     DEPENDS ${source}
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
