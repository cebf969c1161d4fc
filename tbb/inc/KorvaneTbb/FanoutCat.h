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
#include "KorvaneTbb/detail/ParallelCalls.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

template <std::size_t N>
struct FanoutShape : ShapeDefaults {
    using input = msg_t;
    using made = Korvane::IFanoutNodeBase::any_vector;
    using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
    static constexpr const char* false_line = "TbbFlow: fanout call fails\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, made& out) const { return node->process(in.second, out); }
    void settle(Ledger& ledger, const msg_t&, const made&) const { ledger.settle(0, Ledger::one_each, N); }

    TupleType emit(seqno_t seqno, made& payloads) const
    {
        if (payloads.size() != N) {
            lines->write("TbbFlow: fanout node " + lines_name + " gave " + std::to_string(payloads.size()) + " of " +
                         std::to_string(N) + " payloads, " +
                         (payloads.size() < N ? "sent empty ones for the rest\n" : "dropped the rest\n"));
            payloads.resize(N);
        }
        return as_tuple(seqno, payloads, std::make_index_sequence<N>{});
    }

    // The payloads move straight into the tuple: each copy of an any is an
    // allocation and a copy of the payload.
    template <std::size_t... I>
    static TupleType as_tuple(seqno_t seqno, made& payloads, std::index_sequence<I...>)
    {
        return TupleType{msg_t{seqno, std::move(payloads[I])}...};
    }

    std::shared_ptr<Korvane::IFanoutNodeBase> node;
    NodeLines* lines;
    std::string lines_name;
};

class FanoutWrapper : public StagedWrapper {
  public:
    // Built in FanoutCat.cxx, once for each supported output count.
    FanoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    // calls -> split_node -> one sequencer per output port.
    template <std::size_t N>
    void build_fanouter(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        using TupleType = typename FanoutShape<N>::TupleType;

        auto node = category_cast<Korvane::IFanoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = call_limit(*node);
        std::string name = node_label(*this);
        const auto calls = add_calls<msg_t>(
            graph, limit, Call<FanoutShape<N>>({{}, std::move(node), &m_lines, std::move(name)}, m_core));
        auto* split = add_node<tbb::flow::split_node<TupleType>>(graph);
        tbb::flow::make_edge(*calls.output, *split);
        m_receiver_ports = {calls.input};
        m_sender_ports = add_sequencers(graph, KorvaneTbb::sender_ports(*split));
    }
};

}  // namespace KorvaneTbb

#endif
