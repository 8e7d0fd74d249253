#pragma once
// When the pointer devices are read. A read at each event would wake Kilopix a
// thousand times a second under a 1000 Hz mouse. Read every kBatchMs instead,
// nothing is lost as long as a device's kernel buffer holds what comes in
// between. evdev's holds eight reports of the most events a device can send in
// one (SYN_REPORT, one per axis, 7 for keys and MSC), rounded up to a power of
// two, and at least 64: for a mouse with REL_X and REL_Y 8 x 10 = 80, so 128
// events, 42 reports of a moving mouse (REL_X, REL_Y, SYN_REPORT), 42 ms at
// 1000 Hz, and 25 ms where it scrolls at once (and its REL_WHEEL_HI_RES).
// 12 ms leaves the rest for a late tick, and keeps the batches (83 a second)
// below 100 wake-ups a second with the readout riding on them. Toolkit-free: the
// caller watches the fd or runs the timer as told.

#include <cstdint>
#include <optional>

namespace kilopix::libinput_source {

class DeviceReadPacer {
public:
    static constexpr std::int64_t kBatchMs = 12;
    enum class Next {
        Fd,    // wait for the fd: the next event is read as it comes
        Batch, // leave the fd alone and read again in kBatchMs
    };

    // A read at `nowMs` found motion or not; what waits for the next one. Motion
    // is read as it comes (so a first step is never late) until an event comes
    // within kBatchMs of the last: from there on the devices are read in
    // batches, as long as each batch finds motion. Slower motion is read as it
    // comes too: that wakes no more often than batches would, and spends no
    // wake-up on a batch that finds nothing.
    Next read(std::int64_t nowMs, bool motion)
    {
        if (batching_) {
            batching_ = motion;
        } else {
            batching_ =
                motion && lastMotionMs_ && nowMs >= *lastMotionMs_ && nowMs - *lastMotionMs_ < kBatchMs;
        }
        if (motion)
            lastMotionMs_ = nowMs;
        return batching_ ? Next::Batch : Next::Fd;
    }

private:
    bool batching_ = false;
    std::optional<std::int64_t> lastMotionMs_;
};

} // namespace kilopix::libinput_source
