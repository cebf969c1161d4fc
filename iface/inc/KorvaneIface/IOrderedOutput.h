// A queued-output node whose outputs may be asked to keep the order of its
// inputs when it takes several calls at once (its `concurrency` other than
// 1). Without this interface, found with a cast, each call's outputs leave as
// soon as the call ends (still together and in queue order).
#ifndef KORVANEIFACE_IORDEREDOUTPUT_H
#define KORVANEIFACE_IORDEREDOUTPUT_H

#include "KorvaneIface/IComponent.h"

namespace Korvane {

class IOrderedOutput : public IComponent<IOrderedOutput> {
  public:
    ~IOrderedOutput() override = default;

    // true holds a call's outputs until the outputs of every input that
    // arrived before it have left; false lets them leave as the call ends.
    virtual bool ordered() = 0;
};

}  // namespace Korvane

#endif
