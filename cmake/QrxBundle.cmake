# Run by `cmake --install` after the programs are in place: makes the installed folder
# self-contained. Copies the Qt plugins the programs use into lib/plugins/, then every library the
# programs and those plugins need, found from their ELF dependencies, into lib/, except the ones
# every desktop has (glibc, libstdc++, X11 and the core xcb libraries, fontconfig and freetype, GL,
# D-Bus, Wayland's client libraries, CUPS, and what those themselves need: the list in
# cmake/disc-system-libraries.txt). Run paths then tie the folder together: $ORIGIN/lib for the
# programs, $ORIGIN for lib/, $ORIGIN/../.. for the plugins. They are DT_RPATH entries, so that
# LD_LIBRARY_PATH cannot slip another Qt build in.
#
# Set before this script runs: QRX_BUNDLE_PROGRAMS (file names at the folder's root),
# QRX_BUNDLE_QT_PLUGINS (Qt's plugin folder), QRX_BUNDLE_SYSTEM_LIBRARIES (the list of libraries
# left to the computer, cmake/disc-system-libraries.txt), QRX_BUNDLE_PATCHELF.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(lib "${root}/lib")
# The libraries go beside the programs: never into a system prefix, where they would stand among
# the system's own.
get_filename_component(real_root "${root}" REALPATH)
if(real_root MATCHES "^/(usr(/local)?)?/?$")
  message(FATAL_ERROR "${root} is a system prefix: the disc folder carries its own Qt in lib/. "
                      "Install into a folder of its own, or configure with -DQRX_DISC_BUNDLE=OFF.")
endif()

# The plugins: the platforms (X11, Wayland, offscreen), the Wayland shell and decorations, the
# picture formats that replacement pictures may use besides the built-in BMP and PNG, and compose
# keys for the edit fields.
set(plugins
  platforms/libqxcb.so
  platforms/libqwayland-generic.so
  platforms/libqwayland-egl.so
  platforms/libqoffscreen.so
  wayland-shell-integration/libxdg-shell.so
  wayland-decoration-client/libbradient.so
  wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
  imageformats/libqjpeg.so
  imageformats/libqgif.so
  imageformats/libqico.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so
  printsupport/libcupsprintersupport.so)

# Libraries the folder expects on the computer.
file(STRINGS "${QRX_BUNDLE_SYSTEM_LIBRARIES}" system_libraries REGEX "^[^#]")

function(qrx_patchelf)
  execute_process(COMMAND "${QRX_BUNDLE_PATCHELF}" ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "patchelf ${ARGN}: ${err}")
  endif()
endfunction()

set(modules)
foreach(plugin ${plugins})
  if(NOT EXISTS "${QRX_BUNDLE_QT_PLUGINS}/${plugin}")
    message(FATAL_ERROR "Qt plugin ${QRX_BUNDLE_QT_PLUGINS}/${plugin} is missing "
                        "(scripts/bootstrap installs the packages)")
  endif()
  get_filename_component(kind "${plugin}" DIRECTORY)
  file(COPY "${QRX_BUNDLE_QT_PLUGINS}/${plugin}" DESTINATION "${lib}/plugins/${kind}")
  list(APPEND modules "${lib}/plugins/${plugin}")
endforeach()

set(executables)
foreach(program ${QRX_BUNDLE_PROGRAMS})
  list(APPEND executables "${root}/${program}")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${executables}
  MODULES ${modules}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved
  PRE_EXCLUDE_REGEXES ${system_libraries})
if(unresolved)
  message(FATAL_ERROR "The disc folder's libraries not found: ${unresolved}")
endif()

set(bundled)
foreach(file ${resolved})
  # Copied under the name the programs ask for (the soname), as the file itself, not a link.
  execute_process(COMMAND "${QRX_BUNDLE_PATCHELF}" --print-soname "${file}"
    OUTPUT_VARIABLE soname OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR soname STREQUAL "")
    get_filename_component(soname "${file}" NAME)
  endif()
  get_filename_component(real "${file}" REALPATH)
  file(COPY_FILE "${real}" "${lib}/${soname}")
  qrx_patchelf(--force-rpath --set-rpath "$ORIGIN" "${lib}/${soname}")
  list(APPEND bundled "${soname}")
endforeach()
foreach(module ${modules})
  qrx_patchelf(--force-rpath --set-rpath "$ORIGIN/../.." "${module}")
endforeach()
foreach(exe ${executables})
  qrx_patchelf(--force-rpath --set-rpath "$ORIGIN/lib" "${exe}")
endforeach()

list(SORT bundled)
list(JOIN bundled " " text)
message(STATUS "Disc folder: ${root}/lib: ${text}")
