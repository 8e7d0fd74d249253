#include "libinput/libinput_library.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <utility>

namespace kilopix::libinput_source {

namespace {

std::string dlFailure(const std::string& what)
{
    const char* error = dlerror();
    return error ? what + ": " + error : what;
}

// Closes what was opened unless the load succeeded.
struct Handles {
    void* udev = nullptr;
    void* input = nullptr;
    bool keep = false;
    ~Handles()
    {
        if (keep)
            return;
        if (input)
            dlclose(input);
        if (udev)
            dlclose(udev);
    }
};

// dlsym's void* to the table's function pointer type (POSIX guarantees the round trip).
template <class Function>
bool take(void* handle, const char* name, Function& to)
{
    dlerror();
    void* symbol = dlsym(handle, name);
    to = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

} // namespace

LibraryLoad loadLibinputLibrary(const char* libinputSoname, const char* libudevSoname)
{
    LibraryLoad load;
    Handles handles;
    dlerror();
    handles.udev = dlopen(libudevSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handles.udev) {
        load.failure = dlFailure(std::string("cannot open ") + libudevSoname);
        return load;
    }
    handles.input = dlopen(libinputSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handles.input) {
        load.failure = dlFailure(std::string("cannot open ") + libinputSoname);
        return load;
    }
    auto functions = std::make_unique<LibinputLibrary>();
#define KILOPIX_TAKE(handle, soname, name)                                                                   \
    if (!take(handle, #name, functions->name)) {                                                             \
        load.failure = dlFailure(std::string(soname) + " has no " #name);                                    \
        return load;                                                                                         \
    }
#define KILOPIX_TAKE_UDEV(name) KILOPIX_TAKE(handles.udev, libudevSoname, name)
#define KILOPIX_TAKE_INPUT(name) KILOPIX_TAKE(handles.input, libinputSoname, name)
    KILOPIX_LIBUDEV_FUNCTIONS(KILOPIX_TAKE_UDEV)
    KILOPIX_LIBINPUT_FUNCTIONS(KILOPIX_TAKE_INPUT)
#undef KILOPIX_TAKE_INPUT
#undef KILOPIX_TAKE_UDEV
#undef KILOPIX_TAKE
    // The functions are the program's until it ends: the libraries stay open.
    handles.keep = true;
    load.functions = std::move(functions);
    return load;
}

const LibinputLibrary* libinputLibrary(std::string* failure)
{
    static const LibraryLoad load = loadLibinputLibrary(kLibinputSoname, kLibudevSoname);
    if (!load.functions && failure)
        *failure = load.failure;
    return load.functions.get();
}

} // namespace kilopix::libinput_source
