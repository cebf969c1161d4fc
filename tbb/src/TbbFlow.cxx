#include "KorvaneTbb/TbbFlow.h"
#include "KorvaneTbb/detail/EdgeChecks.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneIface/INode.h"
#include "KorvaneUtil/NamedFactory.h"
#include "KorvaneUtil/String.h"

#include <fmt/ranges.h>

KORVANE_FACTORY(TbbFlow, KorvaneTbb::TbbFlow, Korvane::IApplication, Korvane::IConfigurable)

using namespace KorvaneTbb;
using Korvane::Configuration;

namespace {

std::string describe(const Korvane::DfpGraph::VertexProperty& v, int port)
{
    return v.type + ":" + v.name + "[" + std::to_string(port) + "]";
}

}  // namespace

TbbFlow::TbbFlow() : Logger("TbbFlow", "tbb") {}

TbbFlow::~TbbFlow() = default;

std::vector<Korvane::KeyDescription> TbbFlow::describe_keys() const
{
    return {
        {"dfp", "string", "\"Class\" or \"Class:name\"", "the engine that runs the edges", "\"TbbDataFlowGraph\""},
        {"edges", "array", "", "the edges, each {\"tail\": {\"node\": \"Type:name\", \"port\": 0}, \"head\": {...}}"},
    };
}

Configuration TbbFlow::default_configuration() const
{
    Configuration cfg;
    cfg["edges"] = Configuration(Json::arrayValue);
    return cfg;
}

void TbbFlow::configure(const Configuration& cfg)
{
    // Anything but an object would fail below with jsoncpp's words, which
    // name neither this component nor the key.
    if (!cfg.isNull() && !cfg.isObject()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbFlow: the configuration must be an object"});
    }
    if (!cfg["dfp"].isNull() && !cfg["dfp"].isString()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbFlow: \"dfp\" must be a string \"Class[:instance]\""});
    }
    const auto desc = Korvane::get<std::string>(cfg, "dfp", "TbbDataFlowGraph");
    if (!m_connected.empty() && desc != m_dfp_desc) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"TbbFlow: \"dfp\" cannot change from \"" + m_dfp_desc +
                                                       "\" to \"" + desc + "\" once edges are connected"});
    }
    const auto [type, name] = Korvane::String::parse_pair(desc, ":");
    m_dfp = Korvane::Factory::lookup<Korvane::IDataFlowGraph>(type, name, true, false);
    m_dfp_desc = desc;

    const Configuration& edges = cfg["edges"];
    Korvane::DfpGraph graph;
    graph.configure(edges);
    m_dfpgraph = std::move(graph);
    m_log->debug("connecting graph with {} edges", edges.size());

    for (const auto& [tail_tn, head_tn, conn] : m_dfpgraph.connections()) {
        m_log->debug("connect: {}:{} ( {} -> {} ) {}:{}", tail_tn.type, tail_tn.name, conn.tail, conn.head,
                     head_tn.type, head_tn.name);
        const edge_key_t key{tail_tn.type, tail_tn.name, conn.tail, head_tn.type, head_tn.name, conn.head};
        if (m_connected.count(key)) {
            continue;
        }
        auto tail_node = Korvane::Factory::lookup<Korvane::INode>(tail_tn.type, tail_tn.name, true, false);
        auto head_node = Korvane::Factory::lookup<Korvane::INode>(head_tn.type, head_tn.name, true, false);
        m_names[tail_node.get()] = tail_tn.type + ":" + tail_tn.name;
        m_names[head_node.get()] = head_tn.type + ":" + head_tn.name;
        // A negative port widens to a huge index, which connect refuses.
        const bool ok =
            m_dfp->connect(tail_node, head_node, static_cast<size_t>(conn.tail), static_cast<size_t>(conn.head));
        if (!ok) {
            const auto* engine = dynamic_cast<const IEdgeChecks*>(m_dfp.get());
            THROW(Korvane::ValueError() << Korvane::errmsg{"edge connection error"}
                                        << Korvane::errctx{describe(tail_tn, conn.tail) + " -> " +
                                                           describe(head_tn, conn.head) +
                                                           (engine ? ": " + engine->refusal() : "")});
        }
        m_connected.insert(key);
    }
}

void TbbFlow::refuse_open_inputs() const
{
    const auto* engine = dynamic_cast<const IEdgeChecks*>(m_dfp.get());
    if (!engine) {
        return;
    }
    std::vector<std::string> ports;
    for (const auto& [node, port] : engine->open_inputs()) {
        // Only a node that takes one input from every port per call waits for
        // ever on one without an edge; the others' ports are independent, and
        // the run's check warns of them.
        const auto category = node->category();
        if (category != Korvane::INode::joinNode && category != Korvane::INode::faninNode) {
            continue;
        }
        const auto named = m_names.find(node.get());
        ports.push_back(
            fmt::format("{}[{}]", named != m_names.end() ? named->second : Korvane::node_name(*node), port));
    }
    if (!ports.empty()) {
        THROW(Korvane::ValueError() << Korvane::errmsg{"input port without an edge"}
                                    << Korvane::errctx{fmt::format("{}; nothing can ever arrive there, and a join or "
                                                                   "fan-in waiting on it never fires",
                                                                   fmt::join(ports, ", "))});
    }
}

void TbbFlow::execute()
{
    if (!m_dfp) {
        m_log->critical("TbbFlow: not configured");
        return;
    }
    // Here, not at configure: a later configure may still add the edge.
    refuse_open_inputs();
    m_log->debug("TbbFlow: run: ");
    m_dfp->run();
}
