/*
 * Compares the nodes and engine that one configuration names with the registered types and the
 * instances configured so far. The engine's type is checked first, then both ends of each
 * connection; an unregistered type ends the check with an exception, while an unconfigured
 * instance is only logged. The answer depends on `configured`, so nodes have to be recorded there
 * before this is called.
 */
#include "EdgeCheck.h"
#include "Registry.h"

#include "KorvaneUtil/DfpGraph.h"
#include "KorvaneUtil/String.h"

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

void Korvane::Run::check_edges(const std::string& where, const Configuration& cfg, const configured_t& configured,
                               const std::vector<std::string>& plugins, const Log::logptr_t& log)
{
    if (cfg["dfp"].isString()) {
        require_type(String::parse_pair(cfg["dfp"].asString(), ":").first, "engine", engine_types(), plugins);
    }
    // The edge graph that TbbFlow builds, read the same way.
    DfpGraph graph;
    graph.configure(cfg["edges"]);
    const auto nodes = node_types();
    const auto configurables = configurable_types();
    std::set<std::pair<std::string, std::string>> told;
    for (const auto& [tail, head, ports] : graph.connections()) {
        for (const auto& node : {tail, head}) {
            require_type(node.type, "node", nodes, plugins);
            const auto same_type = configured.find(node.type);
            // The order of these tests matters: same_type is dereferenced only once it is known
            // not to be end(), and emplace comes last so that only a pair about to be reported is
            // remembered.
            if (!contains(configurables, node.type) || same_type == configured.end() ||
                same_type->second.count(node.name) || !told.emplace(node.type, node.name).second) {
                continue;
            }
            log->warn(
                "{}: the edges name {}, which no entry configures, so it runs with its defaults "
                "(configured {} instances: {})",
                where, describe(node.type, node.name), node.type, quoted_list(same_type->second));
        }
    }
}
