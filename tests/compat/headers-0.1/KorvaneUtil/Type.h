#ifndef KORVANEUTIL_TYPE_H
#define KORVANEUTIL_TYPE_H

#include <string>
#include <typeinfo>

namespace Korvane {

// A readable name for a compiler type-name string ("i" becomes "int").
std::string demangle(const std::string& name);

// The readable name of the static type of `obj` (for pointers, the pointer type).
template <class T>
std::string type(const T& obj)
{
    return demangle(typeid(obj).name());
}

}  // namespace Korvane

#endif
