// A host of the node author's own: loads the plugin and lists the node
// classes that its registry learnt. A plugin that bound to registries of its
// own (a host built without -rdynamic) would leave the list empty.
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/PluginManager.h"

#include <iostream>

int main()
{
    Korvane::PluginManager::instance().add("HelloNodes");
    const auto known = Korvane::Factory::registry<Korvane::INode>().known_types();
    for (const auto& name : known) {
        std::cout << name << "\n";
    }
    if (!known.count("Countdown") || !known.count("TallySink")) {
        std::cerr << "known-nodes: the host does not see the plugin's nodes\n";
        return 1;
    }
    return 0;
}
