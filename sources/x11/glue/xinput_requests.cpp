#include "xinput_requests.h"

#include "xcb_request.h"

#include <cstdint>
#include <cstdlib>

namespace kilopix::ui {

namespace {

enum XInputRequest : std::uint8_t { kXISelectEvents = 46, kXIQueryVersion = 47 };
constexpr std::uint16_t kAllMasterDevices = 1;

struct QueryVersionRequest {
    std::uint8_t majorOpcode = 0; // both filled in by XCB, as the length is
    std::uint8_t minorOpcode = kXIQueryVersion;
    std::uint16_t length = 0;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
};
static_assert(sizeof(QueryVersionRequest) == 8);

struct QueryVersionReply {
    std::uint8_t responseType;
    std::uint8_t pad0;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint8_t pad1[20];
};
static_assert(sizeof(QueryVersionReply) == 32);

struct SelectEventsRequest {
    std::uint8_t majorOpcode = 0;
    std::uint8_t minorOpcode = kXISelectEvents;
    std::uint16_t length = 0;
    std::uint32_t window;
    std::uint16_t numMasks = 1;
    std::uint16_t pad = 0;
    // The one mask: for which devices, its length in 4-byte units, its bits.
    std::uint16_t deviceId;
    std::uint16_t maskLength = 1;
    std::uint32_t bits;
};
static_assert(sizeof(SelectEventsRequest) == 20);

} // namespace

int announceXInput(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xinputExtension);
    if (!xi || !xi->present)
        return 0;
    QueryVersionRequest query{};
    query.majorVersion = 2;
    query.minorVersion = 2;
    auto* version = static_cast<QueryVersionReply*>(
        xcb_wait_for_reply(c, sendRequest(c, &xinputExtension, &query, sizeof query, true, true), nullptr));
    const int granted =
        version && version->majorVersion >= 2 ? version->majorVersion * 100 + version->minorVersion : 0;
    std::free(version);
    return granted;
}

void selectXInputEvents(xcb_connection_t* c, std::uint32_t window, std::uint32_t bits)
{
    SelectEventsRequest select{};
    select.window = window;
    select.deviceId = kAllMasterDevices;
    select.bits = bits;
    sendRequest(c, &xinputExtension, &select, sizeof select, false, false);
}

} // namespace kilopix::ui
