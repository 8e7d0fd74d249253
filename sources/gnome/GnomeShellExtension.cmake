# The GNOME Shell extension that reports the pointer on GNOME's Wayland sessions,
# installed system-wide under the UUID's folder.
#
# GNOME Shell 43 and 44 load only the imports.* format (data/gnome-shell/legacy),
# 45 and later only ES modules (data/gnome-shell/esm), and both are an
# extension.js in that one folder: a build installs the variant of the gnome-shell
# it is for. By default that is the gnome-shell of the build machine (a package is
# built on the distribution it is for), else Debian 12's 43.
set(KILOPIX_GNOME_SHELL_VERSION "" CACHE STRING
    "Major version of the gnome-shell the extension is installed for (empty: the build machine's, else 43)")

set(_gnome_shell_major ${KILOPIX_GNOME_SHELL_VERSION})
if(NOT _gnome_shell_major)
  find_program(KILOPIX_GNOME_SHELL_PROGRAM gnome-shell)
  if(KILOPIX_GNOME_SHELL_PROGRAM)
    execute_process(COMMAND ${KILOPIX_GNOME_SHELL_PROGRAM} --version
                    OUTPUT_VARIABLE _gnome_shell_says ERROR_QUIET TIMEOUT 10)
    if(_gnome_shell_says MATCHES "GNOME Shell ([0-9]+)")
      set(_gnome_shell_major ${CMAKE_MATCH_1})
    endif()
  endif()
  if(NOT _gnome_shell_major)
    set(_gnome_shell_major 43)
  endif()
endif()
if(NOT _gnome_shell_major MATCHES "^[0-9]+$" OR _gnome_shell_major LESS 43)
  message(FATAL_ERROR "KILOPIX_GNOME_SHELL_VERSION must be 43 or later, not '${_gnome_shell_major}'")
endif()

if(_gnome_shell_major LESS 45)
  set(KILOPIX_GNOME_EXTENSION_VARIANT legacy)
else()
  set(KILOPIX_GNOME_EXTENSION_VARIANT esm)
endif()
set(KILOPIX_GNOME_EXTENSION_DIR ${PROJECT_SOURCE_DIR}/data/gnome-shell/${KILOPIX_GNOME_EXTENSION_VARIANT})
message(STATUS "GNOME Shell extension: the ${KILOPIX_GNOME_EXTENSION_VARIANT} variant, for GNOME Shell ${_gnome_shell_major}")

install(FILES ${KILOPIX_GNOME_EXTENSION_DIR}/extension.js ${KILOPIX_GNOME_EXTENSION_DIR}/metadata.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/${KILOPIX_GNOME_EXTENSION_UUID})
