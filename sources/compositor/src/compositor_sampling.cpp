#include "compositor_source/compositor_sampling.h"

#include <memory>
#include <utility>
#include <vector>

namespace kilopix::compositor {

std::unique_ptr<PointerSampling> CompositorSampling::start(Platform& desktop, Clock& clock,
                                                           std::unique_ptr<CompositorBackend> backend,
                                                           std::vector<NoticeReport>& notices)
{
    if (!backend->reachable())
        return nullptr;
    std::unique_ptr<CompositorSampling> sampling(new CompositorSampling(desktop, clock));
    if (!backend->start(*sampling, notices)) {
        backend.reset(); // while the sink it knows is still there
        return nullptr;
    }
    sampling->backend_ = std::move(backend);
    return sampling;
}

CompositorSampling::CompositorSampling(Platform& desktop, Clock& clock)
    : PointerSampling(desktop, clock, SamplingPace::Pushed)
{
    // Until the compositor says where the pointer is, it stays where the program
    // started; the first batch then begins from there without a step.
    last_ = desktop.cursorPos();
    startAt(last_);
    // Every position comes in a batch; a tick would read only the last one again,
    // so the timer wakes once an hour at most.
    setRestPollMs(kRestPollMs);
}

// The backend goes first: nothing is delivered to a sampling on its way out.
CompositorSampling::~CompositorSampling() { backend_.reset(); }

void CompositorSampling::catchUp()
{
    if (backend_)
        backend_->catchUp();
}

void CompositorSampling::batchArrived(const LogicalBatch& batch)
{
    const std::vector<Point> device = mapper_.toDevice(batch);
    last_ = device.back();
    positionsPushed(device, std::exchange(fresh_, false));
}

} // namespace kilopix::compositor
