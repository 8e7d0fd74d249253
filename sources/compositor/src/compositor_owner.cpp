#include "compositor_source/compositor_owner.h"

namespace kilopix::compositor {

bool ownerIsCompositor(const OwnerFacts& f)
{
    if (!f.owner || !f.wayland || f.owner->pid <= 0 || f.wayland->pid <= 0)
        return false;
    if (f.owner->uid != f.user || f.wayland->uid != f.user)
        return false;
    if (f.owner->pid == f.wayland->pid)
        return true;
    // A server that is pid 1 would be every orphan's parent.
    return f.wayland->pid > 1 && f.ownerParent && *f.ownerParent == f.wayland->pid;
}

} // namespace kilopix::compositor
