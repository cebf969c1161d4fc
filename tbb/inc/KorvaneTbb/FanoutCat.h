// Fan-out wrapper: the serial form of the call skeleton (CallSkeleton.h)
// calls the host node and puts payload i out on port i itself, every port
// numbering its own stream, so all of a call's messages carry one number;
// no split_node, no sequencer. A node whose parallel_calls() allows several
// calls at once has them numbered by the arrival of their inputs
// (ParallelCalls.h): the calls make a tuple of messages with that number, a
// split_node sends element i to port i, and a sequencer behind each port
// puts that port's stream back in order.
//
// Every port gets exactly one message from every call, so that no port's
// numbering has a gap: a node that fills fewer payloads than it has ports, or
// more, is told on standard error, naming the node; its missing payloads
// leave empty and its surplus ones are dropped.
#ifndef KORVANETBB_FANOUTCAT_H
#define KORVANETBB_FANOUTCAT_H

#include "KorvaneIface/IFanoutNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/ParallelCalls.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

template <std::size_t N>
struct FanoutShape : detail::ShapeDefaults {
    using input = msg_t;
    using made = Korvane::IFanoutNodeBase::any_vector;
    using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
    static constexpr const char* false_line = "TbbFlow: fanout call fails\n";
    static seqno_t seqno_of(const msg_t& in) { return in.first; }

    bool call(const msg_t& in, made& out) const { return node->process(in.second, out); }
    void settle(detail::Ledger& ledger, const msg_t&, const made&) const
    {
        ledger.settle(0, detail::Ledger::one_each, N);
    }

    TupleType emit(seqno_t seqno, made& payloads) const
    {
        fit(payloads);
        return as_tuple(seqno, payloads, std::make_index_sequence<N>{});
    }

    template <class Put>
    void put(made& payloads, Put& put) const
    {
        fit(payloads);
        for (std::size_t i = 0; i < N; ++i) {
            put(i, std::move(payloads[i]));
        }
    }

    void fit(made& payloads) const
    {
        if (payloads.size() != N) {
            lines->write("TbbFlow: fanout node " + lines_name + " gave " + std::to_string(payloads.size()) + " of " +
                         std::to_string(N) + " payloads, " +
                         (payloads.size() < N ? "sent empty ones for the rest\n" : "dropped the rest\n"));
            payloads.resize(N);
        }
    }

    // The payloads move straight into the tuple: each copy of an any is an
    // allocation and a copy of the payload.
    template <std::size_t... I>
    static TupleType as_tuple(seqno_t seqno, made& payloads, std::index_sequence<I...>)
    {
        return TupleType{msg_t{seqno, std::move(payloads[I])}...};
    }

    std::shared_ptr<Korvane::IFanoutNodeBase> node;
    detail::NodeLines* lines;
    std::string lines_name;
};

class FanoutWrapper : public detail::StagedWrapper {
  public:
    // Built in FanoutCat.cxx, once for each supported output count.
    FanoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    // The serial body; or calls -> split_node -> one sequencer per output port.
    template <std::size_t N>
    void build_fanouter(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        using TupleType = typename FanoutShape<N>::TupleType;

        auto node = category_cast<Korvane::IFanoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = detail::call_limit(*node);
        std::string name = node_label(*this);
        detail::Call<FanoutShape<N>> call({{}, std::move(node), &m_lines, std::move(name)}, m_core);
        if (limit == 1) {
            set_receivers({add_serial<detail::SerialBody<FanoutShape<N>, N>>(graph, std::move(call))});
            return;
        }
        auto* calls = add_calls<msg_t>(graph, limit, std::move(call));
        auto* split = add_node<tbb::flow::split_node<TupleType>>(graph);
        tbb::flow::make_edge(*calls, *split);
        set_receivers({calls});
        set_senders(add_sequencers(graph, KorvaneTbb::sender_ports(*split)));
    }
};

}  // namespace KorvaneTbb

#endif
