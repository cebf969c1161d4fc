/*
 * Walks the edges of one flow's configuration against the instances configured so far, and either
 * throws or returns the ones still to be configured. Job calls it with the merged configuration
 * just before the flow's own configure, then gives each returned instance its default
 * configuration. Nothing is created or configured here, so a throw leaves the graph unconnected.
 */
#include "EdgeCheck.h"
#include "Nearest.h"
#include "Registry.h"

#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/Exceptions.h"
#include "KorvaneUtil/String.h"

#include <algorithm>

using namespace Korvane;
using namespace Korvane::Run;

namespace {

std::string quoted_list(const std::set<std::string>& names)
{
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Korvane::Run::check_edges(
    const std::string& where, const Configuration& cfg, const configured_t& configured,
    const std::vector<std::string>& plugins, bool allow_unconfigured, const Log::logptr_t& log)
{
    // Only a string is checked: a null "dfp" leaves the flow on its default engine, and another
    // kind is left for the flow's configure to refuse.
    if (cfg["dfp"].isString()) {
        require_type(String::parse_pair(cfg["dfp"].asString(), ":").first, "engine", engine_types(), plugins);
    }
    // The edge graph that TbbFlow builds, read the same way.
    DfpGraph graph;
    graph.configure(cfg["edges"]);
    const auto nodes = node_types();
    const auto configurables = configurable_types();
    std::vector<std::pair<std::string, std::string>> unconfigured;
    for (const auto& [tail, head, ports] : graph.connections()) {
        for (const auto& node : {tail, head}) {
            // Comes before the skip below, so the type is checked even for an instance already
            // configured.
            require_type(node.type, "node", nodes, plugins);
            const auto same_type = configured.find(node.type);
            const std::pair<std::string, std::string> instance{node.type, node.name};
            // A node usually stands in several edges: with a->b and b->c, b comes up twice but is
            // recorded and warned of once.
            if ((same_type != configured.end() && same_type->second.count(node.name)) ||
                std::find(unconfigured.begin(), unconfigured.end(), instance) != unconfigured.end()) {
                continue;
            }
            // Recorded ahead of the tests below, so the caller also gets instances that raise no
            // warning, such as those of a type with no entries.
            unconfigured.push_back(instance);
            // A type that takes no configuration has none to miss.
            if (same_type == configured.end() || !contains(configurables, node.type)) {
                continue;
            }
            const std::string desc = describe(node.type, node.name);
            if (!allow_unconfigured) {
                const std::vector<std::string> names(same_type->second.begin(), same_type->second.end());
                THROW(ValueError() << errmsg{"the edges name " + desc +
                                             ", which no entry configures (nearest "
                                             "configured instance: " +
                                             describe(node.type, nearest(node.name, names)) +
                                             "); --allow-unconfigured runs it with its default configuration"});
            }
            log->warn(
                "{}: the edges name {}, which no entry configures, so it runs with its defaults (configured {} "
                "instances: {})",
                where, desc, node.type, quoted_list(same_type->second));
        }
    }
    return unconfigured;
}
