// Fan-out wrapper: a function_node calls the host node and turns its payloads
// into a tuple of messages that all carry the call's number, a split_node
// sends element i to port i, and a sequencer behind each port releases that
// port's stream in number order. A node whose parallel_calls() allows several
// calls at once has them numbered by the arrival of their inputs
// (ParallelCalls.h), so every port keeps that order.
//
// Every port gets exactly one message from every call, so that no port's
// numbering has a gap: a node that fills fewer payloads than it has ports, or
// more, is told on standard error, naming the node; its missing payloads
// leave empty and its surplus ones are dropped.
#ifndef KORVANETBB_FANOUTCAT_H
#define KORVANETBB_FANOUTCAT_H

#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneIface/NodeName.h"
#include "KorvaneTbb/ParallelCalls.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

template <std::size_t N>
class FanoutBody {
  public:
    using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
    using any_vector = Korvane::IFanoutNodeBase::any_vector;

    FanoutBody(std::shared_ptr<Korvane::IFanoutNodeBase> node, CallTimer timer, Ledger& ledger)
      : m_kvnode(std::move(node)), m_timer(timer), m_ledger(&ledger)
    {
    }

    TupleType operator()(seqno_t seqno, const msg_t& in) const
    {
        any_vector anyvec;
        if (!m_timer(in.first, [&] { return m_kvnode->process(in.second, anyvec); })) {
            report("TbbFlow: fanout call fails\n");
        }
        m_ledger->relay(0);
        if (anyvec.size() != N) {
            report("TbbFlow: fanout node " + Korvane::node_name(*m_kvnode) + " gave " + std::to_string(anyvec.size()) +
                   " of " + std::to_string(N) + " payloads, " +
                   (anyvec.size() < N ? "sent empty ones for the rest\n" : "dropped the rest\n"));
            anyvec.resize(N);
        }
        return as_tuple(seqno, anyvec, std::make_index_sequence<N>{});
    }

  private:
    // The payloads move straight into the tuple: each copy of an any is an
    // allocation and a copy of the payload.
    template <std::size_t... I>
    static TupleType as_tuple(seqno_t seqno, any_vector& payloads, std::index_sequence<I...>)
    {
        return TupleType{msg_t{seqno, std::move(payloads[I])}...};
    }

    std::shared_ptr<Korvane::IFanoutNodeBase> m_kvnode;
    CallTimer m_timer;
    Ledger* m_ledger;
};

class FanoutWrapper : public CallingWrapper {
  public:
    // Built in FanoutCat.cxx, once for each supported output count.
    FanoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    // calls -> split_node -> one sequencer per output port.
    template <std::size_t N>
    void build_fanouter(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        using TupleType = typename FanoutBody<N>::TupleType;

        auto node = category_cast<Korvane::IFanoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = call_limit(*node);
        const auto calls = add_calls<msg_t>(graph, limit, FanoutBody<N>(std::move(node), timer(limit), m_ledger));
        auto* split = add_node<tbb::flow::split_node<TupleType>>(graph);
        tbb::flow::make_edge(*calls.output, *split);
        m_receiver_ports = {calls.input};
        m_sender_ports = add_sequencers(graph, KorvaneTbb::sender_ports(*split));
    }
};

}  // namespace KorvaneTbb

#endif
