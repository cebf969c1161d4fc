#include "KorvaneUtil/Type.h"

#include <boost/core/demangle.hpp>

#include <mutex>
#include <unordered_map>

// Reports name every node by its class, and a graph has many nodes of few
// classes: each name is demangled once. Never destroyed, so that a name
// asked for during static destruction still finds it.
std::string Korvane::demangle(const std::string& name)
{
    static std::mutex lock;
    static auto* known = new std::unordered_map<std::string, std::string>;
    const std::lock_guard<std::mutex> guard(lock);
    auto at = known->find(name);
    if (at == known->end()) {
        at = known->emplace(name, boost::core::demangle(name.c_str())).first;
    }
    return at->second;
}
