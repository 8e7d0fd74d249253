# kilopix/config.h: the release facts of the top-level CMakeLists.txt for the C++
# code, through the kilopix_config target.
if(NOT KILOPIX_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-[0-9][0-9]$")
  message(FATAL_ERROR "KILOPIX_RELEASE_DATE is not YYYY-MM-DD: ${KILOPIX_RELEASE_DATE}")
endif()
set(KILOPIX_RELEASE_YEAR ${CMAKE_MATCH_1})
# Without the leading zero, so the month is a plain number in C++ too.
math(EXPR KILOPIX_RELEASE_MONTH "${CMAKE_MATCH_2}")
list(JOIN KILOPIX_ICON_SIZES ", " KILOPIX_ICON_SIZES_CXX)
foreach(_size IN LISTS KILOPIX_WINDOW_ICON_SIZES)
  if(NOT _size IN_LIST KILOPIX_ICON_SIZES)
    message(FATAL_ERROR "window icon size ${_size} is not among KILOPIX_ICON_SIZES")
  endif()
endforeach()
list(JOIN KILOPIX_WINDOW_ICON_SIZES ", " KILOPIX_WINDOW_ICON_SIZES_CXX)

configure_file(${CMAKE_CURRENT_LIST_DIR}/config.h.in
               ${PROJECT_BINARY_DIR}/generated/kilopix/config.h @ONLY)
add_library(kilopix_config INTERFACE)
target_include_directories(kilopix_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
