#ifndef KORVANEIFACE_IAPPLICATION_H
#define KORVANEIFACE_IAPPLICATION_H

#include "KorvaneIface/IComponent.h"

namespace Korvane {

// A component that the runner executes once everything is configured.
class IApplication : public IComponent<IApplication> {
  public:
    ~IApplication() override = default;
    virtual void execute() = 0;
};

}  // namespace Korvane

#endif
