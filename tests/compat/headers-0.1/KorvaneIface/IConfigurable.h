#ifndef KORVANEIFACE_ICONFIGURABLE_H
#define KORVANEIFACE_ICONFIGURABLE_H

#include "KorvaneIface/IComponent.h"
#include "KorvaneUtil/Configuration.h"

namespace Korvane {

// A component configured from JSON: the host lays the user's values over
// `default_configuration()` and hands the result to `configure`.
class IConfigurable : public IComponent<IConfigurable> {
  public:
    ~IConfigurable() override = default;
    virtual Configuration default_configuration() const { return Configuration(); }
    virtual void configure(const Configuration& cfg) = 0;
};

}  // namespace Korvane

#endif
