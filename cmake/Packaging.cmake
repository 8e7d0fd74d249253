# Install rules for the desktop (binary, desktop entry, icons, AppStream metadata,
# the GNOME Shell extension)
# and the Debian package built from them by CPack.
if(WIN32)
  # The folder of the Windows program, its zip and its installer.
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

include(GNUInstallDirs)

set(KILOPIX_HOMEPAGE "https://github.com/kilopix/kilopix")
set(KILOPIX_SCREENSHOT_URL "https://raw.githubusercontent.com/kilopix/kilopix/main/docs/screenshots")

set(_kilopix_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_kilopix_icons ${PROJECT_SOURCE_DIR}/data/icons)

if(TARGET kilopix)
  install(TARGETS kilopix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The application id names the desktop entry and the metadata, and is filled in.
configure_file(${_kilopix_packaging}/kilopix.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/${KILOPIX_APP_ID}.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KILOPIX_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${_kilopix_packaging}/kilopix.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${KILOPIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KILOPIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons go into the hicolor theme under the application id, the name the desktop entry asks for.
if(EXISTS ${_kilopix_icons}/kilopix.svg)
  install(FILES ${_kilopix_icons}/kilopix.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${KILOPIX_APP_ID}.svg)
endif()
foreach(_size IN LISTS KILOPIX_ICON_SIZES)
  if(EXISTS ${_kilopix_icons}/png/kilopix-${_size}.png)
    install(FILES ${_kilopix_icons}/png/kilopix-${_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME ${KILOPIX_APP_ID}.png)
  endif()
endforeach()

# The GNOME Shell extension's install rule is sources/gnome/GnomeShellExtension.cmake's.

# The udev rule that lets the seat's user read pointer devices, installed
# inactive: the user copies it into /etc/udev/rules.d/ (docs/libinput-source.md).
if(KILOPIX_POINTER_UDEV_RULE)
  install(FILES ${KILOPIX_POINTER_UDEV_RULE} DESTINATION ${CMAKE_INSTALL_DATADIR}/kilopix/udev)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# Debian binary package: cpack -G DEB in the build directory, after building the
# program. Packaging takes the binary as built and tested instead of rebuilding the
# whole tree (tests included) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kilopix")
set(CPACK_PACKAGE_VENDOR "The Kilopix developers")
set(CPACK_PACKAGE_CONTACT "The Kilopix developers <kilopix@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "odometer for the mouse pointer")
set(CPACK_PACKAGE_DESCRIPTION
    "Kilopix shows how far the mouse pointer has travelled on screen, in pixels\nor in centimetres, metres or kilometres of a calibrated monitor, in a small\nblack bar. All commands are in its right-click menu, in Czech.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KILOPIX_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Runtime dependencies come from the libraries the binary links (dpkg-shlibdeps),
# and the ones it opens itself: the libinput source loads libinput and libudev
# when it starts, so dpkg-shlibdeps does not see them. CPack adds what it finds
# to these.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET kilopix_libinput_reader)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libinput10, libudev1")
endif()
include(CPack)
