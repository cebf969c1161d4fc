// The topology lists, for every port of every connected wrapper, the edges
// at it in the order they were made, numbers the wrappers in the order of
// their first edge, and traces which sources reach each input port: what
// every check and report of a run reads, so each list must be the edges'
// own, also for ports past a wrapper's count, a port with several edges,
// an edge made twice, a loop and a graph large enough to outgrow any
// initial room.
#include "Support.h"
#include "graph/Topology.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace KorvaneTbb;

namespace {

// A wrapper with the given port counts; a source has a gate.
class Stub : public NodeWrapper {
  public:
    Stub(std::size_t inputs, std::size_t outputs, bool source = false, INode::pointer node = nullptr)
      : m_inputs(inputs), m_outputs(outputs), m_source(source), m_gate([] {})
    {
        m_info.set(std::move(node));
    }
    std::size_t receiver_count() override { return m_inputs; }
    std::size_t sender_count() override { return m_outputs; }
    detail::SourceGate* gate() override { return m_source ? &m_gate : nullptr; }

  private:
    std::size_t m_inputs;
    std::size_t m_outputs;
    bool m_source;
    detail::SourceGate m_gate;
};

// Edge from output `sport` of wrapper `tail` to input `rport` of `head`,
// by index into the case's wrappers.
struct Edge {
    std::size_t tail;
    std::size_t sport;
    std::size_t head;
    std::size_t rport;
};

struct Shape {
    const char* name;
    // The wrappers' port counts and whether each is a source.
    std::vector<std::pair<std::size_t, std::size_t>> ports;
    std::vector<bool> sources;
    std::vector<Edge> edges;
};

Shape chain(std::size_t n)
{
    Shape shape{"LongChain", {{0, 1}}, {true}, {}};
    for (std::size_t i = 1; i < n; ++i) {
        shape.ports.emplace_back(1, i + 1 < n ? 1 : 0);
        shape.sources.push_back(false);
        shape.edges.push_back({i - 1, 0, i, 0});
    }
    return shape;
}

// Twice as many wrappers as edges: more than the room a chain needs.
Shape pairs(std::size_t n)
{
    Shape shape{"ManyPairs", {}, {}, {}};
    for (std::size_t i = 0; i < n; ++i) {
        shape.ports.insert(shape.ports.end(), {{0, 1}, {1, 0}});
        shape.sources.insert(shape.sources.end(), {true, false});
        shape.edges.push_back({2 * i, 0, 2 * i + 1, 0});
    }
    return shape;
}

const Shape shapes[] = {
    {"Chain", {{0, 1}, {1, 1}, {1, 0}}, {true, false, false}, {{0, 0, 1, 0}, {1, 0, 2, 0}}},
    // Two tails into one port, one port to two heads, and the join's second port open.
    {"FanInFanOut",
     {{0, 1}, {0, 1}, {2, 2}, {1, 0}, {1, 0}},
     {true, true, false, false, false},
     {{0, 0, 2, 0}, {1, 0, 2, 0}, {2, 0, 3, 0}, {2, 0, 4, 0}, {2, 1, 3, 0}}},
    // Connected out of order: the numbers follow the first edges.
    {"OutOfOrder", {{1, 1}, {0, 1}, {1, 0}}, {false, true, false}, {{0, 0, 2, 0}, {1, 0, 0, 0}}},
    // Ports past the wrapper's counts still have their lists.
    {"PortsPastTheCounts", {{0, 0}, {0, 0}}, {false, false}, {{0, 2, 1, 1}, {1, 0, 0, 3}, {0, 2, 1, 1}}},
    {"LoopAndEdgeMadeTwice",
     {{0, 1}, {2, 2}, {1, 0}},
     {true, false, false},
     {{0, 0, 1, 0}, {1, 1, 1, 1}, {1, 0, 2, 0}, {1, 0, 2, 0}}},
    chain(3000),
    pairs(2000),
};

class Topologies : public ::testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(Topologies, ListEveryEdgeAtItsPortsInTheOrderMade)
{
    const Shape& shape = GetParam();
    std::vector<Node> wrappers;
    for (std::size_t i = 0; i < shape.ports.size(); ++i) {
        wrappers.push_back(std::make_shared<Stub>(shape.ports[i].first, shape.ports[i].second, shape.sources[i]));
    }
    graph_edges_t edges;
    for (const Edge& e : shape.edges) {
        edges.push_back({wrappers[e.tail], wrappers[e.head], e.sport, e.rport});
    }
    const Topology graph(edges);

    // The numbers: in the order each wrapper first appears, tail before head.
    std::vector<std::size_t> order;
    for (const Edge& e : shape.edges) {
        for (const std::size_t w : {e.tail, e.head}) {
            if (std::find(order.begin(), order.end(), w) == order.end()) {
                order.push_back(w);
            }
        }
    }
    ASSERT_EQ(graph.nodes().size(), order.size());
    std::vector<Topology::node_id> sources;
    for (std::size_t id = 0; id < order.size(); ++id) {
        EXPECT_EQ(graph.nodes()[id], wrappers[order[id]]);
        EXPECT_EQ(graph.id_of(*wrappers[order[id]]), id);
        if (shape.sources[order[id]]) {
            sources.push_back(id);
        }
    }
    EXPECT_EQ(graph.sources(), sources);

    for (std::size_t id = 0; id < order.size(); ++id) {
        const std::size_t w = order[id];
        std::size_t inputs = shape.ports[w].first;
        std::size_t outputs = shape.ports[w].second;
        for (const Edge& e : shape.edges) {
            inputs = e.head == w ? std::max(inputs, e.rport + 1) : inputs;
            outputs = e.tail == w ? std::max(outputs, e.sport + 1) : outputs;
        }
        ASSERT_EQ(graph.inputs(id), inputs) << "node " << id;
        ASSERT_EQ(graph.outputs(id), outputs) << "node " << id;
        // The edges of the case at input (or output) `port` of wrapper `w`, in order.
        const auto made_at = [&shape, w](bool input, std::size_t port) {
            std::vector<std::size_t> at;
            for (std::size_t e = 0; e < shape.edges.size(); ++e) {
                const Edge& edge = shape.edges[e];
                if (input ? edge.head == w && edge.rport == port : edge.tail == w && edge.sport == port) {
                    at.push_back(e);
                }
            }
            return at;
        };
        for (std::size_t port = 0; port < inputs; ++port) {
            const auto into = graph.into(id, port);
            EXPECT_EQ(std::vector<std::size_t>(into.begin(), into.end()), made_at(true, port))
                << "node " << id << " in " << port;
        }
        for (std::size_t port = 0; port < outputs; ++port) {
            const auto out = graph.out_of(id, port);
            EXPECT_EQ(std::vector<std::size_t>(out.begin(), out.end()), made_at(false, port))
                << "node " << id << " out " << port;
        }
    }
    for (std::size_t e = 0; e < shape.edges.size(); ++e) {
        EXPECT_EQ(graph.nodes()[graph.tail_of(e)], wrappers[shape.edges[e].tail]) << "edge " << e;
        EXPECT_EQ(graph.nodes()[graph.head_of(e)], wrappers[shape.edges[e].head]) << "edge " << e;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Topologies, ::testing::ValuesIn(shapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Each source reaches every input downstream of it, whichever port its
// messages came in by, and only those.
TEST(Topology, TracesTheSourcesUpstreamOfEachInput)
{
    const Node s1 = std::make_shared<Stub>(0, 1, true);
    const Node s2 = std::make_shared<Stub>(0, 1, true);
    const Node join = std::make_shared<Stub>(2, 1);
    const Node after = std::make_shared<Stub>(1, 0);
    const Topology graph({{s1, join, 0, 0}, {s2, join, 0, 1}, {join, after, 0, 0}});
    const auto id = [&](const Node& n) { return graph.id_of(*n); };
    using ids = std::set<Topology::node_id>;
    EXPECT_EQ(graph.upstream(id(join), 0), (ids{id(s1)}));
    EXPECT_EQ(graph.upstream(id(join), 1), (ids{id(s2)}));
    EXPECT_EQ(graph.upstream(id(after), 0), (ids{id(s1), id(s2)}));
}

TEST(Topology, AWrapperWithoutAnEdgeHasNoNumber)
{
    const Node a = std::make_shared<Stub>(0, 1, true);
    const Node b = std::make_shared<Stub>(1, 0);
    const Topology graph({{a, b, 0, 0}});
    const Stub other(1, 1, false, std::make_shared<test::CountingSource>());
    EXPECT_THROW(graph.id_of(other), std::out_of_range);
}
