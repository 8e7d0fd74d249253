# Writes one variant of the GNOME Shell extension from its template:
#   cmake -DVARIANT=esm|legacy -DIN=<template> -DOUT=<file> -DUUID=<uuid> -P generate_extension.cmake
# Keeps the lines marked //@VARIANT without the mark, drops those of the other
# variant and the //@template notes, and fills in @KILOPIX_GNOME_EXTENSION_UUID@.
if(VARIANT STREQUAL "esm")
  set(other legacy)
elseif(VARIANT STREQUAL "legacy")
  set(other esm)
else()
  message(FATAL_ERROR "VARIANT must be esm or legacy, not '${VARIANT}'")
endif()
file(READ "${IN}" text)
# A newline before every line, the first too, so each mark follows one.
set(text "\n${text}")
string(REGEX REPLACE "\n//@(${other}|template)[^\n]*" "" text "${text}")
# An empty line of the variant; twice, as neighbours share their newline.
string(REPLACE "\n//@${VARIANT}\n" "\n\n" text "${text}")
string(REPLACE "\n//@${VARIANT}\n" "\n\n" text "${text}")
string(REPLACE "\n//@${VARIANT} " "\n" text "${text}")
if(text MATCHES "\n//@")
  message(FATAL_ERROR "${IN}: a line with an unknown //@ mark")
endif()
string(REPLACE "@KILOPIX_GNOME_EXTENSION_UUID@" "${UUID}" text "${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
