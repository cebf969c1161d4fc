// How messages name a node: "Class:instance", the readable class name and,
// when the node has one, its instance name, as a configuration names it
// ("CpuBurner:work"). A failure or a bad payload must say which node of a
// graph it happened in, and a graph often holds several nodes of one class.
#ifndef KORVANEIFACE_NODENAME_H
#define KORVANEIFACE_NODENAME_H

#include "KorvaneIface/INamed.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/Type.h"

#include <string>

namespace Korvane {

// The instance name, or "" for a node that has none.
inline std::string instance_name_of(const INode& node)
{
    const auto* named = dynamic_cast<const INamed*>(&node);
    return named ? named->get_name() : std::string();
}

inline std::string node_name(const INode& node)
{
    const std::string cls = demangle(node.type_name());
    const std::string instance = instance_name_of(node);
    return instance.empty() ? cls : cls + ":" + instance;
}

}  // namespace Korvane

#endif
