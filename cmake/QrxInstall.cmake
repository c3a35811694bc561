# `cmake --install <build> --prefix <folder>` fills <folder> with what the installation disc (or a
# USB stick) carries: the programs at the root with their settings file, documents and starters,
# and, in lib/, every library and Qt plugin they need that a desktop does not have (see
# cmake/QrxBundle.cmake), so that the folder runs where no Qt is installed. The component Programs
# is the programs with their libraries alone (`cmake --install <build> --component Programs`).
set(QRX_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)

foreach(program qrx-setup qrxctl)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT Programs)
  endif()
endforeach()

install(FILES
  ${QRX_DIST_DIR}/qrx-setup.ini
  ${QRX_DIST_DIR}/License.rtf
  ${QRX_DIST_DIR}/Registration.html
  ${QRX_DIST_DIR}/README.txt
  ${QRX_DIST_DIR}/qrx-setup.desktop
  DESTINATION .)
install(PROGRAMS
  ${QRX_DIST_DIR}/autorun.sh
  ${QRX_DIST_DIR}/pdf-viewer-setup.sh
  DESTINATION .)
install(FILES ${QRX_DIST_DIR}/QIG/README.txt DESTINATION QIG)

# The guides are made at build time by qrx-userguide (tools/userguide).
if(TARGET qrx-guides)
  install(FILES ${QRX_USER_GUIDE_PDF} DESTINATION .)
  install(FILES ${QRX_QIG_PDF} DESTINATION QIG)
endif()

if(QRX_DISC_BUNDLE AND TARGET qrx-setup)
  find_program(QRX_PATCHELF patchelf)
  if(NOT QRX_PATCHELF)
    message(FATAL_ERROR "patchelf is needed to make the disc folder (scripts/bootstrap installs it); "
                        "or configure with -DQRX_DISC_BUNDLE=OFF")
  endif()
  # qt.conf beside the programs points Qt at the folder's own plugins.
  install(FILES ${QRX_DIST_DIR}/qt.conf DESTINATION . COMPONENT Programs)
  set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
  set(programs qrx-setup)
  if(TARGET qrxctl)
    list(APPEND programs qrxctl)
  endif()
  install(CODE "
    set(QRX_BUNDLE_PROGRAMS \"${programs}\")
    set(QRX_BUNDLE_QT_PLUGINS \"${qt_plugins}\")
    set(QRX_BUNDLE_SYSTEM_LIBRARIES \"${PROJECT_SOURCE_DIR}/cmake/disc-system-libraries.txt\")
    set(QRX_BUNDLE_PATCHELF \"${QRX_PATCHELF}\")
  " COMPONENT Programs)
  install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/QrxBundle.cmake COMPONENT Programs)
endif()
