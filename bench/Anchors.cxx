/*
 * Builds seven small graph shapes in two ways. One way uses node objects wired by an edge list,
 * with a plain loop over the same nodes beside it; the other writes the shape directly in TBB flow
 * graph nodes. Each direct version does the same packet arithmetic as its counterpart, so the two
 * can be compared shape by shape. `anchor_graph` picks the first form, `run_lean` builds and times
 * the second, and `outputs_of` tells how many packets reach the sink.
 */
#include "Anchors.h"

#include "KorvaneIface/IHydraNode.h"
#include "KorvaneIface/IJoinNode.h"

#include <tuple>

namespace KorvaneTbb::bench {

namespace {

using namespace tbb::flow;

// Shared by `Quad`, `lean_queued4` and `outputs_of`, so the packets made and the number expected
// change together.
constexpr size_t quad = 4;

// One packet from each source makes their sum.
class Pair : public Korvane::IJoinNode<std::tuple<Packet, Packet>, Packet> {
  public:
    bool operator()(const input_tuple& in, Packet& out) override
    {
        out.value = std::get<0>(in).value + std::get<1>(in).value;
        return true;
    }
};

// Four outputs per call, one call at a time, growing with the input.
class Quad : public Korvane::IQueuedoutNode<Packet, Packet> {
  public:
    bool operator()(const Packet& in, output_queue& outq) override
    {
        // An input of value v gives 4v to 4v+3: 0 makes 0..3 and 1 makes 4..7, so different inputs
        // do not overlap.
        for (size_t i = 0; i < quad; ++i) {
            outq.push_back({in.value * quad + i, {}});
        }
        return true;
    }
};

// One input port, one output port: each packet makes the next one.
class Relay : public Korvane::IHydraNodeBase {
  public:
    std::vector<std::string> input_types() override { return {typeid(Packet).name()}; }
    std::vector<std::string> output_types() override { return {typeid(Packet).name()}; }
    bool process(any_queue_vector& in, any_queue_vector& out) override
    {
        // Takes every packet queued on port 0. Both vectors must already hold one queue, since the
        // ports are indexed without a check.
        for (const auto& a : in[0]) {
            out[0].push_back(next(boost::any_cast<const Packet&>(a)));
        }
        return true;
    }
};

// source -> node -> sink; the loop hands each payload to `each(node, payload, sink)`.
template <class Node, class Each>
HostGraph through(size_t messages, std::shared_ptr<Node> node, Each each)
{
    auto source = std::make_shared<Source>(messages, 0, nullptr);
    auto sink = std::make_shared<Sink>(nanoseconds{}, nullptr);
    HostGraph graph{{{source, node}, {node, sink}}, sink, {}};
    // The lambda copies the shared pointers, so the loop can run after this function has returned,
    // and on the same node objects as the edges. It is not mutable, so `each` must be callable as
    // const.
    graph.serial = [source, node, sink, each] {
        // One `msg` serves every round. `each` may move out of it, because the next `produce`
        // fills it again.
        for (boost::any msg; source->produce(msg);) {
            each(*node, msg, *sink);
        }
    };
    return graph;
}

HostGraph hydra1(size_t messages)
{
    return through(messages, std::make_shared<Relay>(), [](Relay& relay, boost::any& msg, Sink& sink) {
        // One input queue holding one message, and one empty output queue for `process` to index.
        // Taking `front()` below relies on `Relay` putting out one packet per input.
        Relay::any_queue_vector in{{std::move(msg)}}, out(1);
        relay.process(in, out);
        sink.consume(out[0].front());
    });
}

HostGraph parallel(size_t messages)
{
    return through(messages, std::make_shared<ParallelStep>(), [](ParallelStep& step, boost::any& msg, Sink& sink) {
        boost::any out;
        step.process(msg, out);
        sink.consume(out);
    });
}

HostGraph join2(size_t messages)
{
    auto first = std::make_shared<Source>(messages, 0, nullptr);
    auto second = std::make_shared<Source>(messages, 0, nullptr);
    auto pair = std::make_shared<Pair>();
    auto sink = std::make_shared<Sink>(nanoseconds{}, nullptr);
    // The last number of an edge picks the input of `pair`: `first` feeds 0 and `second` feeds 1,
    // the order in which the loop below fills `in`.
    HostGraph graph{{{first, pair, 0, 0}, {second, pair, 0, 1}, {pair, sink}}, sink, {}};
    graph.serial = [first, second, pair, sink] {
        // Stops at the first source that runs out. Both are made with the same count, so neither
        // leaves a packet without a partner.
        for (boost::any a, b; first->produce(a) && second->produce(b);) {
            Pair::any_vector in{std::move(a), std::move(b)};
            boost::any out;
            pair->process(in, out);
            sink->consume(out);
        }
    };
    return graph;
}

HostGraph queued4(size_t messages)
{
    return through(messages, std::make_shared<Quad>(), [](Quad& node, boost::any& msg, Sink& sink) {
        Quad::queuedany outq;
        node.process(msg, outq);
        for (const auto& out : outq) {
            sink.consume(out);
        }
    });
}

// The reference points into the message's payload and is good only while that message lives. A
// payload of another type throws `boost::bad_any_cast`.
const Packet& packet_of(const msg_t& msg) { return boost::any_cast<const Packet&>(msg.second); }

// The hand-written graph's nodes, deleted before the graph they live in.
class Lean {
  public:
    using stage_node = multifunction_node<msg_t, std::tuple<msg_t>, queueing>;

    template <class Node, class... Args>
    Node& add(Args&&... args)
    {
        // Each node has its own heap allocation, so the returned reference stays valid while
        // `m_nodes` grows.
        auto node = std::make_unique<Node>(m_graph, std::forward<Args>(args)...);
        Node& ref = *node;
        m_nodes.push_back(std::move(node));
        return ref;
    }

    // A serial node whose body numbers its result and puts it out itself.
    template <class In, class Make>
    multifunction_node<In, std::tuple<msg_t>, queueing>& stage(Make make)
    {
        using node_type = multifunction_node<In, std::tuple<msg_t>, queueing>;
        // `serial` is what lets the body keep a plain counter: with concurrent calls `seqno` would
        // be a data race. Each stage counts from 0, whatever numbers its inputs carried.
        return add<node_type>(
            serial, [make, seqno = size_t{0}](const In& in, typename node_type::output_ports_type& out) mutable {
                std::get<0>(out).try_put(msg_t{seqno++, make(in)});
            });
    }

    stage_node& step()
    {
        return stage<msg_t>([](const msg_t& in) { return boost::any(next(packet_of(in))); });
    }

    input_node<msg_t>& source(size_t messages)
    {
        // Does not go through `add`, which would pass the graph as the first constructor argument;
        // here the node is built from what `raw_source` returns.
        auto node = std::make_unique<input_node<msg_t>>(raw_source(m_graph, messages, 0, nullptr));
        m_sources.push_back(node.get());
        m_nodes.push_back(std::move(node));
        return *m_sources.back();
    }

    function_node<msg_t, continue_msg, queueing>& sink(Arrivals& arrivals)
    {
        // Keeps a reference to `arrivals`, which must outlive the run. Being serial, the node
        // makes one call to `see` at a time.
        return add<function_node<msg_t, continue_msg, queueing>>(serial, [&arrivals](const msg_t& in) {
            arrivals.see(packet_of(in).value);
            return continue_msg();
        });
    }

    double run(int threads)
    {
        return run_raw(
            m_graph,
            [this] {
                // Input nodes stay idle until activated, so nothing flows while the edges are
                // still being made.
                for (auto* source : m_sources) {
                    source->activate();
                }
            },
            threads);
    }

  private:
    // Must stay declared before `m_nodes`: members are destroyed in reverse order, and the nodes
    // need their graph while they are deleted.
    graph m_graph;
    std::vector<std::unique_ptr<graph_node>> m_nodes;
    // Borrowed pointers to nodes owned by `m_nodes`, kept with their full type because
    // `graph_node` has no `activate`.
    std::vector<input_node<msg_t>*> m_sources;
};

void lean_chain(Lean& g, size_t messages, size_t stages, Arrivals& arrivals)
{
    // `tail` is the open end of the chain, and each stage is hooked to it and becomes the new one.
    // With `stages` 0 the source would feed the sink directly.
    sender<msg_t>* tail = &g.source(messages);
    for (size_t i = 0; i < stages; ++i) {
        auto& step = g.step();
        make_edge(*tail, step);
        tail = &output_port<0>(step);
    }
    make_edge(*tail, g.sink(arrivals));
}

void lean_join2(Lean& g, size_t messages, Arrivals& arrivals)
{
    using pair_t = std::tuple<msg_t, msg_t>;
    // A queueing join matches by arrival order, not by message number: the third message on one
    // port goes with the third on the other.
    auto& join = g.add<join_node<pair_t, queueing>>();
    auto& sum = g.stage<pair_t>([](const pair_t& in) {
        return boost::any(Packet{packet_of(std::get<0>(in)).value + packet_of(std::get<1>(in)).value, {}});
    });
    make_edge(g.source(messages), input_port<0>(join));
    make_edge(g.source(messages), input_port<1>(join));
    make_edge(join, sum);
    make_edge(output_port<0>(sum), g.sink(arrivals));
}

void lean_fan3(Lean& g, size_t messages, Arrivals& arrivals)
{
    using three_t = std::tuple<msg_t, msg_t, msg_t>;
    using spread_node = multifunction_node<msg_t, three_t, queueing>;
    auto& spread =
        g.add<spread_node>(serial, [seqno = size_t{0}](const msg_t& in, spread_node::output_ports_type& out) mutable {
            // All three copies carry the same number, so it moves on only after the last put.
            std::get<0>(out).try_put(msg_t{seqno, in.second});
            std::get<1>(out).try_put(msg_t{seqno, in.second});
            std::get<2>(out).try_put(msg_t{seqno, in.second});
            ++seqno;
        });
    auto& join = g.add<join_node<three_t, queueing>>();
    auto& gather = g.stage<three_t>([](const three_t& in) {
        return boost::any(Packet{
            packet_of(std::get<0>(in)).value + packet_of(std::get<1>(in)).value + packet_of(std::get<2>(in)).value,
            {}});
    });
    make_edge(g.source(messages), spread);
    // Every branch gets a step of its own, so the three can run side by side. Each step is serial
    // and keeps its order, which the queueing join needs to bring the copies of one input together
    // again.
    auto branch = [&](sender<msg_t>& from, receiver<msg_t>& to) {
        auto& step = g.step();
        make_edge(from, step);
        make_edge(output_port<0>(step), to);
    };
    branch(output_port<0>(spread), input_port<0>(join));
    branch(output_port<1>(spread), input_port<1>(join));
    branch(output_port<2>(spread), input_port<2>(join));
    make_edge(join, gather);
    make_edge(output_port<0>(gather), g.sink(arrivals));
}

void lean_queued4(Lean& g, size_t messages, Arrivals& arrivals)
{
    using quad_node = Lean::stage_node;
    auto& node =
        g.add<quad_node>(serial, [seqno = size_t{0}](const msg_t& in, quad_node::output_ports_type& out) mutable {
            // The number runs on across inputs: the first input's packets get 0..3, the second's
            // 4..7. `stage` does not fit here because it puts out one result per call.
            const size_t value = packet_of(in).value;
            for (size_t i = 0; i < quad; ++i) {
                std::get<0>(out).try_put(msg_t{seqno++, boost::any(Packet{value * quad + i, {}})});
            }
        });
    make_edge(g.source(messages), node);
    make_edge(output_port<0>(node), g.sink(arrivals));
}

// An indexer, as the hydra's ports are, and one serial node calling the
// node and putting out its numbered result.
void lean_hydra1(Lean& g, size_t messages, Arrivals& arrivals)
{
    using index_node = indexer_node<msg_t>;
    auto& index = g.add<index_node>();
    // The indexer wraps each message with the port it came from, so the body unwraps it with
    // `cast_to` before reading the packet.
    auto& relay = g.stage<index_node::output_type>(
        [](const index_node::output_type& in) { return boost::any(next(packet_of(cast_to<msg_t>(in)))); });
    make_edge(g.source(messages), input_port<0>(index));
    make_edge(index, relay);
    make_edge(output_port<0>(relay), g.sink(arrivals));
}

// Calls side by side that keep their input's number, and a sequencer.
void lean_parallel(Lean& g, size_t messages, Arrivals& arrivals)
{
    const auto advance = [](const msg_t& in) { return msg_t{in.first, boost::any(next(packet_of(in)))}; };
    // Unlimited calls may finish out of order, so `advance` keeps no counter and passes on the
    // input's number. If 2 finishes before 1, the sequencer holds it until 1 has gone through; the
    // numbers must therefore start at 0 without gaps.
    auto& step = g.add<function_node<msg_t, msg_t, queueing>>(unlimited, advance);
    auto& seq = g.add<sequencer_node<msg_t>>([](const msg_t& msg) { return msg.first; });
    make_edge(g.source(messages), step);
    make_edge(step, seq);
    make_edge(seq, g.sink(arrivals));
}

}  // namespace

const char* shape_name(Shape shape)
{
    switch (shape) {
    case Shape::chain1: return "chain 1";
    case Shape::chain4: return "chain 4";
    case Shape::join2: return "join 2";
    case Shape::fan3: return "fan 3";
    case Shape::queued4: return "queued 4";
    case Shape::hydra1: return "hydra 1";
    case Shape::parallel: return "parallel";
    }
    return "";
}

// 1000 messages give 4000 outputs for `queued4` and 1000 for the others: `join2` makes one sum
// from two packets, and `fan3` gathers its three copies into one.
size_t outputs_of(Shape shape, size_t messages) { return shape == Shape::queued4 ? messages * quad : messages; }

HostGraph anchor_graph(Shape shape, size_t messages)
{
    switch (shape) {
    case Shape::chain1: return chain({messages, 1});
    case Shape::chain4: return chain({messages, 4});
    case Shape::join2: return join2(messages);
    case Shape::fan3: return fan(messages, 3, {});
    case Shape::queued4: return queued4(messages);
    case Shape::hydra1: return hydra1(messages);
    case Shape::parallel: return parallel(messages);
    }
    return {};
}

AnchorRun run_lean(Shape shape, size_t messages, int threads)
{
    // Declared before `g` so that it is destroyed after it: the sink node in `g` refers to
    // `run.arrivals`.
    AnchorRun run;
    Lean g;
    switch (shape) {
    case Shape::chain1: lean_chain(g, messages, 1, run.arrivals); break;
    case Shape::chain4: lean_chain(g, messages, 4, run.arrivals); break;
    case Shape::join2: lean_join2(g, messages, run.arrivals); break;
    case Shape::fan3: lean_fan3(g, messages, run.arrivals); break;
    case Shape::queued4: lean_queued4(g, messages, run.arrivals); break;
    case Shape::hydra1: lean_hydra1(g, messages, run.arrivals); break;
    case Shape::parallel: lean_parallel(g, messages, run.arrivals); break;
    }
    // Runs only once the whole shape is wired, since this call activates the sources.
    run.seconds = g.run(threads);
    return run;
}

}  // namespace KorvaneTbb::bench
