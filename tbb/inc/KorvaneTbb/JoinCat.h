// Join wrapper: a queueing join_node gathers one message from every input
// port (paired by arrival order on each port, not by number), a function_node
// calls the host node with their payloads and numbers the result, and a
// sequencer releases the results in number order. The join hands on its
// tuples in the order it made them, so a node whose parallel_calls() allows
// several calls at once still has its results numbered in that order
// (ParallelCalls.h).
//
// The fan-in wrapper is the same chain over more ports and another host
// interface, so the body and the builder here are shared with it.
#ifndef KORVANETBB_JOINCAT_H
#define KORVANETBB_JOINCAT_H

#include "KorvaneIface/IJoinNode.h"
#include "KorvaneTbb/ParallelCalls.h"
#include "KorvaneUtil/TupleHelpers.h"

namespace KorvaneTbb {

// One call per gathered tuple, one output per call with the call's number,
// even when the call fails; IBase is the host interface, `false_line` what a
// failure reports.
template <class IBase, class TupleType>
class GatherBody {
  public:
    using any_vector = typename IBase::any_vector;

    GatherBody(std::shared_ptr<IBase> node, CallTimer timer, Ledger& ledger, const char* false_line)
      : m_kvnode(std::move(node)), m_timer(timer), m_ledger(&ledger), m_false_line(false_line)
    {
    }

    msg_t operator()(seqno_t seqno, const TupleType& tup) const
    {
        // The payloads are copied straight from the tuple, which oneTBB
        // hands over as const: one copy each, and one vector.
        any_vector in;
        in.reserve(std::tuple_size_v<TupleType>);
        std::apply([&in](const auto&... msg) { (in.push_back(msg.second), ...); }, tup);
        kvt_t out;
        // Ports pair by arrival, so their numbers may differ: a failure
        // names the message of port 0.
        if (!m_timer(std::get<0>(tup).first, [&] { return m_kvnode->process(in, out); })) {
            report(m_false_line);
        }
        m_ledger->gather();
        return {seqno, std::move(out)};
    }

  private:
    std::shared_ptr<IBase> m_kvnode;
    CallTimer m_timer;
    Ledger* m_ledger;
    const char* m_false_line;
};

template <class TupleType>
using JoinBody = GatherBody<Korvane::IJoinNodeBase, TupleType>;

class GatherWrapper : public CallingWrapper {
  public:
    // Each call takes one message from every port.
    std::optional<std::size_t> taken_from_each_input() const override { return m_info.calls(); }

  protected:
    // join_node -> calls -> sequencer for N input ports.
    template <class IBase, std::size_t N>
    void build_gatherer(tbb::flow::graph& graph, const INode::pointer& kvnode, const char* false_line)
    {
        using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
        using tbb_join_node_type = tbb::flow::join_node<TupleType, tbb::flow::queueing>;

        auto node = category_cast<IBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = call_limit(*node);
        auto* join = add_node<tbb_join_node_type>(graph);
        const auto calls = add_calls<TupleType>(
            graph, limit, GatherBody<IBase, TupleType>(std::move(node), timer(limit), m_ledger, false_line));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(*join, *calls.input);
        tbb::flow::make_edge(*calls.output, *seq);
        m_receiver_ports = KorvaneTbb::receiver_ports(*join);
        m_sender_ports = {seq};
    }
};

class JoinWrapper : public GatherWrapper {
  public:
    // Built in JoinCat.cxx, once for each supported input count.
    JoinWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    template <std::size_t N>
    void build_joiner(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        build_gatherer<Korvane::IJoinNodeBase, N>(graph, kvnode, "TbbFlow: join node return false ignored\n");
    }
};

}  // namespace KorvaneTbb

#endif
