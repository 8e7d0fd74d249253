#pragma once
// Pointer positions from the compositor of a Wayland session, where no program can
// read the pointer outside its own windows but the compositor can report it: a
// KWin script on KDE Plasma, a GNOME Shell extension on GNOME. The compositor side
// delivers batches of positions in logical pixels (see compositor_positions.h),
// and each batch is sampled position by position, in device pixels.
//
// How the batches arrive is a CompositorBackend's: over the session bus for KWin
// and GNOME Shell (dbus_transport.h), or any other way a source has. Qt-free.

#include "compositor_source/compositor_positions.h"
#include "presenter/pointer_sampling.h"

#include <memory>
#include <vector>

namespace kilopix::compositor {

// Where a backend delivers what the compositor reports.
class BatchSink {
public:
    // One batch, in the order the pointer took its positions.
    virtual void batchArrived(const LogicalBatch& batch) = 0;
    // The compositor's side starts afresh (it restarted): the next batch begins
    // where the pointer is then, without a step to it.
    virtual void restarted() = 0;

protected:
    ~BatchSink() = default;
};

class CompositorBackend {
public:
    virtual ~CompositorBackend() = default;
    // Whether the compositor is there to ask at all; before the sampling begins.
    virtual bool reachable() = 0;
    // Sets the compositor side up to deliver to `sink` from now on. False when this
    // compositor cannot report here: the next source is tried. What the user must
    // know goes into `notices`, what went wrong to standard error.
    virtual bool start(BatchSink& sink, std::vector<NoticeReport>& notices) = 0;
    // Before the total is saved at exit: delivers what the compositor's side still
    // holds (KWin's script queues positions between its batches), waiting briefly.
    virtual void catchUp() {}
};

class CompositorSampling final : public PointerSampling, private BatchSink {
public:
    // Nothing when the compositor or its side cannot be reached: the caller then
    // tries the next source.
    static std::unique_ptr<PointerSampling> start(Platform& desktop, Clock& clock,
                                                  std::unique_ptr<CompositorBackend> backend,
                                                  std::vector<NoticeReport>& notices);
    ~CompositorSampling() override;

private:
    CompositorSampling(Platform& desktop, Clock& clock);
    Point readPointer() override { return last_; }
    void catchUp() override;
    void batchArrived(const LogicalBatch& batch) override;
    void restarted() override { fresh_ = true; }

    static constexpr int kRestPollMs = 3600 * 1000;

    bool fresh_ = true; // the next batch starts where the pointer is
    Point last_{};
    DeviceMapper mapper_;
    std::unique_ptr<CompositorBackend> backend_; // set once it delivers
};

} // namespace kilopix::compositor
