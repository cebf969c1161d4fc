#ifndef KORVANEIFACE_IFACTORY_H
#define KORVANEIFACE_IFACTORY_H

#include "KorvaneIface/IComponent.h"

#include <string>

namespace Korvane {

class IFactory : public IComponent<IFactory> {
  public:
    ~IFactory() override = default;
    virtual Interface::pointer create() = 0;
};

// A factory that makes and keeps one instance per instance name. (A factory
// that can also list its instances derives from IInstanceListing.)
class INamedFactory : public IFactory {
  public:
    ~INamedFactory() override = default;
    virtual Interface::pointer find(const std::string& name) = 0;
    virtual void set_classname(const std::string& name) = 0;
    virtual const std::string& classname() = 0;
    virtual Interface::pointer create(const std::string& name) = 0;
    using IFactory::create;
};

}  // namespace Korvane

#endif
