#ifndef KORVANEIFACE_ITERMINAL_H
#define KORVANEIFACE_ITERMINAL_H

#include "KorvaneIface/IComponent.h"

namespace Korvane {

// A component that has something to say once every application has run,
// such as a sink reporting what it saw. The runner calls `finalize` once on
// every component it made that implements it (configured ones first, in
// configuration order), also after a failed job, and then destroys them all.
class ITerminal : public IComponent<ITerminal> {
  public:
    ~ITerminal() override = default;
    virtual void finalize() = 0;
};

}  // namespace Korvane

#endif
