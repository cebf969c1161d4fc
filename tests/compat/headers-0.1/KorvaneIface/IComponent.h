// The root of every host interface. Components are shared objects seen through
// several interfaces at once, so each interface derives virtually from one root
// and a factory can hand out any of them from one `Interface::pointer`.
#ifndef KORVANEIFACE_ICOMPONENT_H
#define KORVANEIFACE_ICOMPONENT_H

#include <memory>

namespace Korvane {

class Interface {
  public:
    using pointer = std::shared_ptr<Interface>;
    virtual ~Interface() = default;
};

template <class Type>
class IComponent : virtual public Interface {
  public:
    using pointer = std::shared_ptr<Type>;
    ~IComponent() override = default;
};

}  // namespace Korvane

#endif
