// The instance names that factories made components under, for components
// that cannot hold one themselves (no INamed base): messages and reports name
// such a node by the name its configuration gave it all the same. It is read
// when a node is named, which is rare next to its calls; an object leaves it
// when it is destroyed. One table per process, shared by the host and every
// plugin through default visibility as in Singleton.h, and never destroyed:
// an object may die during the process's exit, after every function-local
// static.
#ifndef KORVANEUTIL_INSTANCENAMES_H
#define KORVANEUTIL_INSTANCENAMES_H

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Korvane {

class __attribute__((visibility("default"))) InstanceNames {
  public:
    static InstanceNames& instance()
    {
        static InstanceNames* const table = new InstanceNames;
        return *table;
    }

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
    InstanceNames() = default;
    mutable std::mutex m_lock;
    std::unordered_map<const void*, std::string> m_names;
};

inline InstanceNames& instance_names() { return InstanceNames::instance(); }

}  // namespace Korvane

#endif
