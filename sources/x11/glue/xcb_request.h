#pragma once
// Extension requests Kilopix writes out itself (XInput's, RECORD's), each sent
// whole over XCB, which fills in the extension's major opcode and the length.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

namespace kilopix::ui {

inline xcb_extension_t xinputExtension = {"XInputExtension", 0};

// `bytes` is the whole request, its minor opcode in the second byte.
inline unsigned int sendRequest(xcb_connection_t* c, xcb_extension_t* extension, void* bytes,
                                std::size_t size, bool hasReply, bool checked)
{
    // XCB wants two spare entries in front of the data.
    iovec parts[3];
    parts[2].iov_base = bytes;
    parts[2].iov_len = size;
    xcb_protocol_request_t info{};
    info.count = 1;
    info.ext = extension;
    info.opcode = static_cast<const std::uint8_t*>(bytes)[1];
    info.isvoid = hasReply ? 0 : 1;
    return xcb_send_request(c, checked ? XCB_REQUEST_CHECKED : 0, parts + 2, &info);
}

} // namespace kilopix::ui
