// The instance names that factories made components under, for components
// that cannot hold one themselves (no INamed base): messages and reports name
// such a node by the name its configuration gave it all the same. One table
// per process (Singleton.h), read when a node is named, which is rare next to
// its calls; an object leaves it when it is destroyed.
#ifndef KORVANEUTIL_INSTANCENAMES_H
#define KORVANEUTIL_INSTANCENAMES_H

#include "KorvaneUtil/Singleton.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Korvane {

class InstanceNames {
  public:
    // `object`: the address of the whole object (dynamic_cast<const void*>).
    void remember(const void* object, const std::string& name)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_names[object] = name;
    }

    void forget(const void* object)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_names.erase(object);
    }

    // The name, or nothing for an object no factory made.
    std::optional<std::string> of(const void* object) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_names.find(object);
        return it == m_names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

  private:
    mutable std::mutex m_lock;
    std::unordered_map<const void*, std::string> m_names;
};

inline InstanceNames& instance_names() { return Singleton<InstanceNames>::Instance(); }

}  // namespace Korvane

#endif
