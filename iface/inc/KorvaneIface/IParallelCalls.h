// A function, join, fan-in or fan-out node that may be called several times
// at once. The node interfaces themselves promise one call at a time; a node
// opts out of that by deriving from this interface too, which the engine
// finds with a cast, so that the node interfaces keep their layout and a
// node's own member of the same name is never taken for the engine's hook.
#ifndef KORVANEIFACE_IPARALLELCALLS_H
#define KORVANEIFACE_IPARALLELCALLS_H

#include "KorvaneIface/IComponent.h"

namespace Korvane {

class IParallelCalls : public IComponent<IParallelCalls> {
  public:
    ~IParallelCalls() override = default;

    // How many calls may run at once: 1 one at a time; N at most N; 0 (or
    // less) as many as the engine has threads. A node that allows more than
    // one must be safe to call from several threads at once; its outputs
    // still leave in the order its inputs arrived. Queued-output nodes and
    // the other categories ignore it.
    virtual int parallel_calls() = 0;
};

}  // namespace Korvane

#endif
