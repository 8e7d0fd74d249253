#pragma once
// How the reader opens an input node for libinput: for reading only, whatever
// libinput asks (it asks O_RDWR). Kilopix never writes events into a node nor
// grabs it (EVIOCGRAB), so a write-capable descriptor would only be one more way
// to inject input; the udev rule grants no more than reading either.

namespace kilopix::libinput_source {

// An open descriptor (O_RDONLY with the other flags of `flags`), or -errno.
int openForReading(const char* path, int flags);

} // namespace kilopix::libinput_source
