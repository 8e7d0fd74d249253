#pragma once
// A Win32 file HANDLE closed on every way out.

#include "windows_api.h"

namespace kilopix::detail {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    // Closes now: a file must be closed before it is renamed or deleted.
    void reset()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

} // namespace kilopix::detail
