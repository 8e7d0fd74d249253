#include "libinput_source/libinput_reader.h"

#include "libinput_source/device_filter.h"

#include "libinput/device_open.h"
#include "libinput/libinput_library.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

// Absolute positions are asked for on a large grid and divided back to fractions.
constexpr std::uint32_t kAbsoluteGrid = 1u << 24;

struct LibinputReader::State {
    explicit State(const LibinputLibrary& functions) : f(functions) {}
    const LibinputLibrary& f; // libinput's and libudev's, loaded when the first reader is made
    udev* udevContext = nullptr;
    libinput* context = nullptr;
    AccelConfig config;
    std::vector<libinput_device*> devices; // referenced, set up with `config`
    OpenCounts counts;
};

namespace {

// The udev properties of the node libinput wants opened, through its sysfs name
// (what libinput found it by), so no second device lookup can differ.
UdevInputTags tagsOf(const LibinputLibrary& f, udev* u, const char* path)
{
    UdevInputTags tags;
    const char* slash = std::strrchr(path, '/');
    udev_device* d = f.udev_device_new_from_subsystem_sysname(u, "input", slash ? slash + 1 : path);
    if (!d)
        return tags;
    for (udev_list_entry* e = f.udev_device_get_properties_list_entry(d); e;
         e = f.udev_list_entry_get_next(e)) {
        const char* value = f.udev_list_entry_get_value(e);
        applyUdevProperty(tags, f.udev_list_entry_get_name(e), value ? value : "");
    }
    f.udev_device_unref(d);
    return tags;
}

int openRestricted(const char* path, int flags, void* data)
{
    auto* state = static_cast<LibinputReader::State*>(data);
    if (deviceUse(tagsOf(state->f, state->udevContext, path)) == DeviceUse::Refuse)
        return -EACCES;
    // Reading is all Kilopix needs, and all the udev rule grants.
    const int fd = openForReading(path, flags);
    if (fd < 0) {
        if (fd == -EACCES || fd == -EPERM)
            ++state->counts.denied;
        return fd;
    }
    ++state->counts.opened;
    return fd;
}

void closeRestricted(int fd, void*) { ::close(fd); }

const libinput_interface kInterface = {openRestricted, closeRestricted};

// libinput's own complaints (a refused node, a device it cannot use) are not the user's.
void quiet(libinput*, libinput_log_priority, const char*, va_list) {}

PointerDevice describe(const LibinputLibrary& f, libinput_device* d)
{
    PointerDevice p;
    p.vendor = f.libinput_device_get_id_vendor(d);
    p.product = f.libinput_device_get_id_product(d);
    const char* name = f.libinput_device_get_name(d);
    p.name = name ? name : "";
    p.tablet = f.libinput_device_has_capability(d, LIBINPUT_DEVICE_CAP_TABLET_TOOL);
    p.tapFingers = f.libinput_device_config_tap_get_finger_count(d);
    return p;
}

void setUp(const LibinputLibrary& f, libinput_device* d, const AccelConfig& config)
{
    if (!f.libinput_device_config_accel_is_available(d))
        return;
    const AccelSettings s = config.forDevice(describe(f, d));
    libinput_config_accel_profile profile = f.libinput_device_config_accel_get_default_profile(d);
    if (s.profile == AccelProfile::Flat)
        profile = LIBINPUT_CONFIG_ACCEL_PROFILE_FLAT;
    else if (s.profile == AccelProfile::Adaptive)
        profile = LIBINPUT_CONFIG_ACCEL_PROFILE_ADAPTIVE;
    f.libinput_device_config_accel_set_profile(d, profile);
    const double speed = s.speed && isValidAccelSpeed(*s.speed)
                             ? *s.speed
                             : f.libinput_device_config_accel_get_default_speed(d);
    f.libinput_device_config_accel_set_speed(d, speed);
}

EventKind kindOf(libinput_event_type type)
{
    switch (type) {
    case LIBINPUT_EVENT_POINTER_MOTION: return EventKind::PointerMotion;
    case LIBINPUT_EVENT_POINTER_MOTION_ABSOLUTE: return EventKind::PointerMotionAbsolute;
    case LIBINPUT_EVENT_TABLET_TOOL_AXIS: return EventKind::TabletToolAxis;
    case LIBINPUT_EVENT_TABLET_TOOL_PROXIMITY: return EventKind::TabletToolProximity;
    case LIBINPUT_EVENT_TABLET_TOOL_TIP: return EventKind::TabletToolTip;
    case LIBINPUT_EVENT_KEYBOARD_KEY: return EventKind::KeyboardKey;
    default: return EventKind::Other;
    }
}

Motion motionOf(const LibinputLibrary& f, libinput_event* ev, EventKind kind)
{
    const double grid = kAbsoluteGrid;
    if (kind == EventKind::PointerMotion) {
        libinput_event_pointer* p = f.libinput_event_get_pointer_event(ev);
        return {false, f.libinput_event_pointer_get_dx(p), f.libinput_event_pointer_get_dy(p)};
    }
    if (kind == EventKind::PointerMotionAbsolute) {
        libinput_event_pointer* p = f.libinput_event_get_pointer_event(ev);
        return {true, f.libinput_event_pointer_get_absolute_x_transformed(p, kAbsoluteGrid) / grid,
                f.libinput_event_pointer_get_absolute_y_transformed(p, kAbsoluteGrid) / grid};
    }
    libinput_event_tablet_tool* t = f.libinput_event_get_tablet_tool_event(ev);
    return {true, f.libinput_event_tablet_tool_get_x_transformed(t, kAbsoluteGrid) / grid,
            f.libinput_event_tablet_tool_get_y_transformed(t, kAbsoluteGrid) / grid};
}

bool takesPointer(const LibinputLibrary& f, libinput_device* d)
{
    return f.libinput_device_has_capability(d, LIBINPUT_DEVICE_CAP_POINTER)
           || f.libinput_device_has_capability(d, LIBINPUT_DEVICE_CAP_TABLET_TOOL);
}

} // namespace

std::string LibinputReader::libraryFailure()
{
    std::string failure;
    libinputLibrary(&failure);
    return failure;
}

std::unique_ptr<LibinputReader> LibinputReader::open(const std::string& seat, AccelConfig config)
{
    const LibinputLibrary* f = libinputLibrary();
    if (!f)
        return nullptr;
    auto state = std::make_unique<State>(*f);
    state->config = std::move(config);
    state->udevContext = f->udev_new();
    if (!state->udevContext)
        return nullptr;
    state->context = f->libinput_udev_create_context(&kInterface, state.get(), state->udevContext);
    if (!state->context) {
        f->udev_unref(state->udevContext);
        return nullptr;
    }
    f->libinput_log_set_handler(state->context, quiet);
    std::unique_ptr<LibinputReader> reader(new LibinputReader(std::move(state)));
    if (f->libinput_udev_assign_seat(reader->state_->context, seat.c_str()) != 0)
        return nullptr;
    reader->dispatch([](const Motion&) {}); // the devices present now are added
    return reader;
}

LibinputReader::LibinputReader(std::unique_ptr<State> state) : state_(std::move(state)) {}

LibinputReader::~LibinputReader()
{
    const LibinputLibrary& f = state_->f;
    for (libinput_device* d : state_->devices)
        f.libinput_device_unref(d);
    f.libinput_unref(state_->context);
    f.udev_unref(state_->udevContext);
}

int LibinputReader::fd() const { return state_->f.libinput_get_fd(state_->context); }

OpenCounts LibinputReader::counts() const { return state_->counts; }

void LibinputReader::setConfig(AccelConfig config)
{
    state_->config = std::move(config);
    for (libinput_device* d : state_->devices)
        setUp(state_->f, d, state_->config);
}

void LibinputReader::dispatch(const std::function<void(const Motion&)>& sink)
{
    const LibinputLibrary& f = state_->f;
    f.libinput_dispatch(state_->context);
    while (libinput_event* ev = f.libinput_get_event(state_->context)) {
        const libinput_event_type type = f.libinput_event_get_type(ev);
        libinput_device* d = f.libinput_event_get_device(ev);
        if (type == LIBINPUT_EVENT_DEVICE_ADDED && takesPointer(f, d)) {
            setUp(f, d, state_->config);
            state_->devices.push_back(f.libinput_device_ref(d));
        } else if (type == LIBINPUT_EVENT_DEVICE_REMOVED) {
            auto& all = state_->devices;
            const auto at = std::find(all.begin(), all.end(), d);
            if (at != all.end()) {
                f.libinput_device_unref(*at);
                all.erase(at);
            }
        } else if (const EventKind kind = kindOf(type); movesPointer(kind)) {
            sink(motionOf(f, ev, kind));
        }
        f.libinput_event_destroy(ev);
    }
}

} // namespace kilopix::libinput_source
