#pragma once
// libinput and libudev as the libinput reader calls them: opened with dlopen the
// first time a reader is made, so a run whose libinput source never starts (X11,
// KDE Plasma, GNOME) loads neither library nor what they pull in. Each function
// is taken with dlsym into one table whose members have the type of the
// function declared by the library's own header, so no signature can drift.

#include <libinput.h>
#include <libudev.h>

#include <memory>
#include <string>

namespace kilopix::libinput_source {

// X(name) for every function the reader calls, by the library that has it.
#define KILOPIX_LIBUDEV_FUNCTIONS(X)                                                                         \
    X(udev_new)                                                                                              \
    X(udev_unref)                                                                                            \
    X(udev_device_new_from_subsystem_sysname)                                                                \
    X(udev_device_get_properties_list_entry)                                                                 \
    X(udev_device_unref)                                                                                     \
    X(udev_list_entry_get_next)                                                                              \
    X(udev_list_entry_get_name)                                                                              \
    X(udev_list_entry_get_value)

#define KILOPIX_LIBINPUT_FUNCTIONS(X)                                                                        \
    X(libinput_udev_create_context)                                                                          \
    X(libinput_udev_assign_seat)                                                                             \
    X(libinput_log_set_handler)                                                                              \
    X(libinput_unref)                                                                                        \
    X(libinput_get_fd)                                                                                       \
    X(libinput_dispatch)                                                                                     \
    X(libinput_get_event)                                                                                    \
    X(libinput_event_get_type)                                                                               \
    X(libinput_event_get_device)                                                                             \
    X(libinput_event_destroy)                                                                                \
    X(libinput_event_get_pointer_event)                                                                      \
    X(libinput_event_pointer_get_dx)                                                                         \
    X(libinput_event_pointer_get_dy)                                                                         \
    X(libinput_event_pointer_get_absolute_x_transformed)                                                     \
    X(libinput_event_pointer_get_absolute_y_transformed)                                                     \
    X(libinput_event_get_tablet_tool_event)                                                                  \
    X(libinput_event_tablet_tool_get_x_transformed)                                                          \
    X(libinput_event_tablet_tool_get_y_transformed)                                                          \
    X(libinput_device_ref)                                                                                   \
    X(libinput_device_unref)                                                                                 \
    X(libinput_device_get_id_vendor)                                                                         \
    X(libinput_device_get_id_product)                                                                        \
    X(libinput_device_get_name)                                                                              \
    X(libinput_device_has_capability)                                                                        \
    X(libinput_device_config_tap_get_finger_count)                                                           \
    X(libinput_device_config_accel_is_available)                                                             \
    X(libinput_device_config_accel_get_default_profile)                                                      \
    X(libinput_device_config_accel_set_profile)                                                              \
    X(libinput_device_config_accel_get_default_speed)                                                        \
    X(libinput_device_config_accel_set_speed)

struct LibinputLibrary {
#define KILOPIX_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
    KILOPIX_LIBUDEV_FUNCTIONS(KILOPIX_LIBRARY_MEMBER)
    KILOPIX_LIBINPUT_FUNCTIONS(KILOPIX_LIBRARY_MEMBER)
#undef KILOPIX_LIBRARY_MEMBER
};

// The sonames the program is built against (libinput10, libudev1).
inline constexpr const char* kLibinputSoname = "libinput.so.10";
inline constexpr const char* kLibudevSoname = "libudev.so.1";

struct LibraryLoad {
    std::unique_ptr<const LibinputLibrary> functions; // nothing where `failure` says why
    std::string failure;                              // the library or function missing, and dlerror's words
};

// Opens the two libraries (RTLD_NOW | RTLD_LOCAL) and takes every function;
// nothing if a library or any function is missing, and then neither stays open.
// Each call opens them anew: the reader uses libinputLibrary().
LibraryLoad loadLibinputLibrary(const char* libinputSoname, const char* libudevSoname);

// The system's libinput and libudev, loaded on the first call by any thread and
// kept for the rest of the run; later calls answer at once. Null where they
// cannot be loaded, `failure` then saying why.
const LibinputLibrary* libinputLibrary(std::string* failure = nullptr);

} // namespace kilopix::libinput_source
