# The Debian package: `cpack -G DEB` in the build folder (or `cmake --build <build> --target
# qrx-deb`) makes qrx-setup_<version>_<arch>.deb. It carries the programs under /usr/bin linked
# against the system's Qt, whose packages dpkg-shlibdeps names as dependencies; the bundled
# libraries of the disc folder (cmake/QrxInstall.cmake) are not in it. Everything the package
# holds is the install component "Deb", left out of a plain `cmake --install`, so the disc folder
# never gets these files.
#
# Also the manual pages: docs/man/*.md turned into man pages by pandoc at build time.

set(QRX_LINUX_DIR ${PROJECT_SOURCE_DIR}/dist/linux)
set(QRX_APP_ID io.qrx512.QrxSetup)

# --- manual pages ---
find_program(QRX_PANDOC pandoc)
find_program(QRX_GZIP gzip)
set(QRX_MAN_PAGES)
if(QRX_PANDOC AND QRX_GZIP)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  foreach(page qrxctl qrx-apsim qrx-setup)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md)
    add_custom_command(OUTPUT ${man_dir}/${page}.1 ${man_dir}/${page}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      COMMAND ${QRX_PANDOC} --standalone --to man ${source} -o ${man_dir}/${page}.1
      COMMAND ${QRX_GZIP} -9 -n -c ${man_dir}/${page}.1 > ${man_dir}/${page}.1.gz
      DEPENDS ${source}
      COMMENT "Manual page ${page}(1)")
    list(APPEND QRX_MAN_PAGES ${man_dir}/${page}.1)
    install(FILES ${man_dir}/${page}.1.gz DESTINATION share/man/man1 COMPONENT Deb EXCLUDE_FROM_ALL)
  endforeach()
  add_custom_target(qrx-man ALL DEPENDS ${QRX_MAN_PAGES})
else()
  message(STATUS "pandoc or gzip not found: no manual pages (scripts/bootstrap installs pandoc)")
endif()

# --- the package's files ---
foreach(program qrx-setup qrxctl qrx-apsim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin COMPONENT Deb EXCLUDE_FROM_ALL)
  endif()
endforeach()
install(FILES ${QRX_LINUX_DIR}/${QRX_APP_ID}.desktop DESTINATION share/applications
  COMPONENT Deb EXCLUDE_FROM_ALL)
install(FILES ${QRX_LINUX_DIR}/${QRX_APP_ID}.metainfo.xml DESTINATION share/metainfo
  COMPONENT Deb EXCLUDE_FROM_ALL)
install(FILES ${QRX_LINUX_DIR}/qrx-setup.svg DESTINATION share/icons/hicolor/scalable/apps
  COMPONENT Deb EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/tools/qrxctl/completion/qrxctl
  DESTINATION share/bash-completion/completions COMPONENT Deb EXCLUDE_FROM_ALL)
# Wireshark loads Lua dissectors from its global plugin folder.
install(FILES ${PROJECT_SOURCE_DIR}/tools/wireshark/qrx.lua
  DESTINATION lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/plugins COMPONENT Deb EXCLUDE_FROM_ALL)
install(FILES ${QRX_LINUX_DIR}/copyright DESTINATION share/doc/qrx-setup COMPONENT Deb EXCLUDE_FROM_ALL)
if(QRX_GZIP)
  set(changelog ${CMAKE_BINARY_DIR}/deb/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/deb
    COMMAND ${QRX_GZIP} -9 -n -c ${QRX_LINUX_DIR}/changelog > ${changelog}
    DEPENDS ${QRX_LINUX_DIR}/changelog)
  add_custom_target(qrx-deb-changelog ALL DEPENDS ${changelog})
  install(FILES ${changelog} DESTINATION share/doc/qrx-setup COMPONENT Deb EXCLUDE_FROM_ALL)
endif()

# The disc carries the dissector too (a plain `cmake --install`).
install(FILES ${PROJECT_SOURCE_DIR}/tools/wireshark/qrx.lua DESTINATION tools/wireshark)

# --- CPack ---
set(CPACK_PACKAGE_NAME qrx-setup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QRX-512 setup program authors")
set(CPACK_PACKAGE_CONTACT "QRX-512 setup program authors <support@qrx512.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup program of the QRX-512 wireless access point")
set(CPACK_PACKAGE_DESCRIPTION
  "The setup wizard of the QRX-512 access point finds the access points on the\n"
  "computer's network adapters and sets their operating mode, IP settings,\n"
  "wireless profile and security, Wi-Fi Protected Setup and site survey.\n"
  "The package also holds qrxctl, which does the same from a shell, the access\n"
  "point emulator qrx-apsim, and a Wireshark dissector for the setup protocol.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Deb)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME qrx-setup)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tshark | wireshark")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)

add_custom_target(qrx-deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS qrx-setup qrxctl qrx-apsim
  COMMENT "Debian package"
  USES_TERMINAL)
