#ifndef KORVANEUTIL_TYPE_H
#define KORVANEUTIL_TYPE_H

#include <string>
#include <typeinfo>

namespace Korvane {

// A readable name for a compiler type-name string ("i" becomes "int").
std::string demangle(const std::string& name);

// A demangled name with standard library types as a reader writes them:
// "std::vector<std::__cxx11::basic_string<char, std::char_traits<char>,
// std::allocator<char> >, std::allocator<...> >" becomes
// "std::vector<std::string>". Default template arguments are dropped.
std::string short_type_name(const std::string& demangled);

// short_type_name of demangle: how messages and listings show a type.
std::string readable_type(const std::string& name);

// The readable name of the static type of `obj` (for pointers, the pointer type).
template <class T>
std::string type(const T& obj)
{
    return demangle(typeid(obj).name());
}

}  // namespace Korvane

#endif
