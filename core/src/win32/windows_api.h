#pragma once
// The Win32 API as the core uses it: the lean <windows.h>, without the parts
// (sockets, shell, OLE) that nothing here needs and that clash with other headers.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
