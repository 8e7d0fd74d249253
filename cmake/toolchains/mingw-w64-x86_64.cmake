# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix). The posix threads variant is the one whose
# libstdc++ has std::thread and std::mutex, which GoogleTest uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KILOPIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KILOPIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KILOPIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KILOPIX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KILOPIX_MINGW_TRIPLE})
# A Qt built for Windows into a folder of its own (scripts/build-qt-windows.sh,
# -DKILOPIX_WINDOWS_QT=<its prefix>) is searched like the mingw root.
if(KILOPIX_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KILOPIX_WINDOWS_QT})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KILOPIX_WINDOWS_QT KILOPIX_SHARED_RUNTIME)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the GCC runtime statically so the test executables run under Wine (or on a
# plain Windows machine) without the mingw DLLs beside them. Qt's DLLs link the
# shared runtime, and so does whatever is built against them
# (KILOPIX_SHARED_RUNTIME=ON): one runtime in the process, shipped beside the exe.
if(NOT KILOPIX_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()

# Test executables cannot run on the build machine; CTest starts them through Wine,
# by a script that starts again a run Wine ended before the program ran.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KILOPIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(KILOPIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_CURRENT_LIST_DIR}/../../scripts/lib/wine_start.sh ${KILOPIX_WINE})
  endif()
endif()
