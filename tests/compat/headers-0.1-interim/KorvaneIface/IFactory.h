#ifndef KORVANEIFACE_IFACTORY_H
#define KORVANEIFACE_IFACTORY_H

#include "KorvaneIface/IComponent.h"

#include <map>
#include <string>

namespace Korvane {

class IFactory : public IComponent<IFactory> {
  public:
    ~IFactory() override = default;
    virtual Interface::pointer create() = 0;
};

// A factory that makes and keeps one instance per instance name.
class INamedFactory : public IFactory {
  public:
    ~INamedFactory() override = default;
    virtual Interface::pointer find(const std::string& name) = 0;
    virtual void set_classname(const std::string& name) = 0;
    virtual const std::string& classname() = 0;
    virtual Interface::pointer create(const std::string& name) = 0;
    using IFactory::create;

    // Every instance made so far, by instance name: a host that ends a job
    // finalizes them before it lets them go.
    virtual std::map<std::string, Interface::pointer> instances() const = 0;
    // Drop the factory's hold on every instance, so that each is destroyed
    // when its last other holder lets go; a later `create` makes a new one.
    virtual void release() = 0;
};

}  // namespace Korvane

#endif
