// A factory that can list and let go of the instances it made, so that a
// host ending a job can finalize and destroy them. A factory without it (one
// written to INamedFactory alone) keeps its instances for the life of the
// process, as INamedFactory promises; the host finds this one with a cast.
#ifndef KORVANEIFACE_IINSTANCELISTING_H
#define KORVANEIFACE_IINSTANCELISTING_H

#include "KorvaneIface/IComponent.h"

#include <map>
#include <string>

namespace Korvane {

class IInstanceListing : public IComponent<IInstanceListing> {
  public:
    ~IInstanceListing() override = default;

    // Every instance made so far, by instance name.
    virtual std::map<std::string, Interface::pointer> instances() const = 0;
    // Drop the factory's hold on every instance, so that each is destroyed
    // when its last other holder lets go; a later `create` makes a new one.
    virtual void release() = 0;
};

}  // namespace Korvane

#endif
