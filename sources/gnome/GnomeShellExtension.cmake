# The GNOME Shell extension that reports the pointer on GNOME's Wayland sessions,
# installed system-wide under the UUID's folder.
#
# GNOME Shell 43 and 44 load only the imports.* format (the legacy variant), 45
# and later only ES modules (esm), and both are an extension.js in that one
# folder. Both variants are written at build time from one template
# (data/extension.js.in, data/metadata.json.in) into gnome-shell/<variant>/ of the
# build folder, where the tests check them; a build installs the variant of the gnome-shell
# it is for. By default that is the gnome-shell of the build machine (a package is
# built on the distribution it is for), else Debian 12's 43.
set(KILOPIX_GNOME_EXTENSION_ROOT ${PROJECT_BINARY_DIR}/gnome-shell
    CACHE INTERNAL "Folder of the generated GNOME Shell extension variants (esm/, legacy/)")
set(_gnome_outputs "")
foreach(_variant esm legacy)
  foreach(_file extension.js metadata.json)
    set(_out ${KILOPIX_GNOME_EXTENSION_ROOT}/${_variant}/${_file})
    add_custom_command(
        OUTPUT ${_out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KILOPIX_GNOME_EXTENSION_ROOT}/${_variant}
        COMMAND ${CMAKE_COMMAND} -DVARIANT=${_variant} -DIN=${CMAKE_CURRENT_LIST_DIR}/data/${_file}.in
                -DOUT=${_out} -DUUID=${KILOPIX_GNOME_EXTENSION_UUID}
                -P ${CMAKE_CURRENT_LIST_DIR}/generate_extension.cmake
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/data/${_file}.in ${CMAKE_CURRENT_LIST_DIR}/generate_extension.cmake
        VERBATIM)
    list(APPEND _gnome_outputs ${_out})
  endforeach()
endforeach()
add_custom_target(kilopix_gnome_extension ALL DEPENDS ${_gnome_outputs})

# The variant this build installs: only where GNOME Shell runs.
if(NOT UNIX OR APPLE)
  return()
endif()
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

set(KILOPIX_GNOME_EXTENSION_DIR ${KILOPIX_GNOME_EXTENSION_ROOT}/${KILOPIX_GNOME_EXTENSION_VARIANT}
    CACHE INTERNAL "The generated GNOME Shell extension variant this build installs")
message(STATUS "GNOME Shell extension: the ${KILOPIX_GNOME_EXTENSION_VARIANT} variant, for GNOME Shell ${_gnome_shell_major}")

if(KILOPIX_BUILD_UI)
  include(GNUInstallDirs)
  install(FILES ${KILOPIX_GNOME_EXTENSION_DIR}/extension.js ${KILOPIX_GNOME_EXTENSION_DIR}/metadata.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions/${KILOPIX_GNOME_EXTENSION_UUID})
endif()
