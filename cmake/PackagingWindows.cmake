# The Windows program as users get it: one folder with kilopix.exe, the Qt and
# mingw runtime DLLs, the two plugins a Widgets program loads (beside the exe, where
# Qt looks first), the licences and a short readme. CPack makes a portable zip and a
# per-user NSIS installer of that folder (cpack -G ZIP, cpack -G NSIS).

set(_kilopix_win ${PROJECT_SOURCE_DIR}/packaging/windows)
set(KILOPIX_HOMEPAGE "https://github.com/kilopix/kilopix")

if(CMAKE_STRIP)
  set(KILOPIX_WIN_STRIP ${CMAKE_STRIP})
else()
  find_program(KILOPIX_WIN_STRIP x86_64-w64-mingw32-strip REQUIRED)
endif()

# The DLLs the program loads, each stripped once into runtime/ (Qt installs them
# with their symbols: 3 times the size).
set(_kilopix_runtime_dir ${PROJECT_BINARY_DIR}/runtime)
set(_kilopix_runtime_files "")
macro(_kilopix_runtime_dll source destination)
  get_filename_component(_folder_of_dll ${_kilopix_runtime_dir}/${destination} DIRECTORY)
  add_custom_command(OUTPUT ${_kilopix_runtime_dir}/${destination}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder_of_dll}
                     COMMAND ${KILOPIX_WIN_STRIP} --strip-unneeded -o ${_kilopix_runtime_dir}/${destination} ${source}
                     DEPENDS ${source} VERBATIM)
  list(APPEND _kilopix_runtime_files ${_kilopix_runtime_dir}/${destination})
endmacro()

foreach(_module Core Gui Widgets)
  get_target_property(_dll Qt6::${_module} IMPORTED_LOCATION_RELEASE)
  if(NOT _dll)
    get_target_property(_dll Qt6::${_module} IMPORTED_LOCATION)
  endif()
  get_filename_component(_name ${_dll} NAME)
  _kilopix_runtime_dll(${_dll} ${_name})
endforeach()
foreach(_plugin QWindowsIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles)
  string(REPLACE ":" ";" _parts ${_plugin})
  list(GET _parts 0 _target)
  list(GET _parts 1 _folder)
  get_target_property(_dll Qt6::${_target} IMPORTED_LOCATION_RELEASE)
  if(NOT _dll)
    get_target_property(_dll Qt6::${_target} IMPORTED_LOCATION)
  endif()
  get_filename_component(_name ${_dll} NAME)
  _kilopix_runtime_dll(${_dll} ${_folder}/${_name})
endforeach()
# The compiler's runtime, which Qt's DLLs and the program share.
foreach(_name libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_name}
                  OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_dll}" OR NOT EXISTS "${_dll}")
    message(FATAL_ERROR "The compiler does not know where ${_name} is")
  endif()
  get_filename_component(_dll ${_dll} REALPATH)
  _kilopix_runtime_dll(${_dll} ${_name})
endforeach()
add_custom_target(kilopix_windows_runtime ALL DEPENDS ${_kilopix_runtime_files})

# The program itself, stripped too: the build keeps its symbols for debugging, the
# packages ship it without (about half the size).
set(_kilopix_stripped_exe ${PROJECT_BINARY_DIR}/stripped/kilopix.exe)
add_custom_command(OUTPUT ${_kilopix_stripped_exe}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/stripped
                   COMMAND ${KILOPIX_WIN_STRIP} --strip-all -o ${_kilopix_stripped_exe} $<TARGET_FILE:kilopix>
                   DEPENDS kilopix VERBATIM)
add_custom_target(kilopix_stripped ALL DEPENDS ${_kilopix_stripped_exe})

install(PROGRAMS ${_kilopix_stripped_exe} DESTINATION .)
install(DIRECTORY ${_kilopix_runtime_dir}/ DESTINATION .)

# The readme of the folder and the licences, with Windows line ends for Notepad.
configure_file(${_kilopix_win}/README.txt.in ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt COPYONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
# Qt (LGPL 3) and the mingw-w64 runtime, as Debian, whose sources they are built
# from, lists their copyright and licences.
foreach(_entry libqt6core6:Qt gcc-mingw-w64-base:GCC-runtime mingw-w64-common:mingw-w64)
  string(REPLACE ":" ";" _parts ${_entry})
  list(GET _parts 0 _package)
  list(GET _parts 1 _name)
  set(_copyright /usr/share/doc/${_package}/copyright)
  if(EXISTS ${_copyright})
    install(FILES ${_copyright} DESTINATION licenses RENAME ${_name}.txt)
  else()
    message(WARNING "${_copyright} (Debian package ${_package}) is missing: "
                    "the packages would lack the licence of ${_name}")
  endif()
endforeach()

# Packages: kilopix-<version>-windows-x64.zip and kilopix-<version>-setup.exe.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME "Kilopix")
set(CPACK_PACKAGE_VENDOR "The Kilopix developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Odometer for the mouse pointer")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KILOPIX_HOMEPAGE})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Kilopix")
set(CPACK_PACKAGE_FILE_NAME "kilopix-${PROJECT_VERSION}-windows-x64")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt)
# The installer's own template (packaging/windows/NSIS.template.in): CPack's stock
# one installs for all users, as administrator.
list(PREPEND CMAKE_MODULE_PATH ${_kilopix_win})
set(CPACK_NSIS_PACKAGE_NAME "Kilopix")
set(CPACK_NSIS_DISPLAY_NAME "Kilopix")
set(CPACK_NSIS_MUI_ICON ${KILOPIX_ICO_FILE})
set(CPACK_NSIS_MUI_UNIICON ${KILOPIX_ICO_FILE})
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
configure_file(${_kilopix_win}/CPackOptions.cmake.in ${PROJECT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackOptions.cmake)
include(CPack)
