// How messages name a node: "Class:instance", the readable class name and,
// when the node has one, its instance name, as a configuration names it
// ("CpuBurner:work"), also for a node that does not hold its name. A failure or a bad payload must say which node of a
// graph it happened in, and a graph often holds several nodes of one class.
// And how they name a category ("queued-output"): the listing, the trace and
// the engine's messages say it one way.
#ifndef KORVANEIFACE_NODENAME_H
#define KORVANEIFACE_NODENAME_H

#include "KorvaneIface/INamed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/InstanceNames.h"
#include "KorvaneUtil/Type.h"

#include <iterator>
#include <optional>
#include <string>

namespace Korvane {

// The instance name: the node's own, else the one its factory made it under
// (a node without INamed), else nothing.
inline std::optional<std::string> given_instance_name(const INode& node)
{
    if (const auto* named = dynamic_cast<const INamed*>(&node)) {
        return named->get_name();
    }
    return instance_names().of(dynamic_cast<const void*>(&node));
}

// The instance name, or "" for a node that has none.
inline std::string instance_name_of(const INode& node) { return given_instance_name(node).value_or(""); }

inline std::string node_name(const INode& node)
{
    const std::string cls = demangle(node.type_name());
    const std::string instance = instance_name_of(node);
    return instance.empty() ? cls : cls + ":" + instance;
}

inline std::string category_name(INode::NodeCategory category)
{
    static const char* const names[] = {"unknown", "source", "sink",    "function",     "queued-output", "join",
                                        "split",   "fan-in", "fan-out", "multi-output", "hydra"};
    const int i = static_cast<int>(category);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "category " + std::to_string(i);
}

}  // namespace Korvane

#endif
