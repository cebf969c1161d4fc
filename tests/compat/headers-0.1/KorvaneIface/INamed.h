#ifndef KORVANEIFACE_INAMED_H
#define KORVANEIFACE_INAMED_H

#include "KorvaneIface/IComponent.h"

#include <string>

namespace Korvane {

// A component that knows the instance name it was made under.
class INamed : public IComponent<INamed> {
  public:
    ~INamed() override = default;
    virtual void set_name(const std::string& name) = 0;
    virtual std::string get_name() const = 0;
};

}  // namespace Korvane

#endif
