// Fan-out wrapper: a serial function_node calls the host node and turns its
// payloads into a tuple of messages that all carry the call's number, a
// split_node sends element i to port i, and a sequencer behind each port
// releases that port's stream in number order.
//
// Every port gets a message from every call, so that no port's numbering
// has a gap: a node that fills fewer payloads than it has ports is told on
// standard error and its missing payloads leave empty.
#ifndef KORVANETBB_FANOUTCAT_H
#define KORVANETBB_FANOUTCAT_H

#include "KorvaneIface/IFanoutNode.h"
#include "KorvaneTbb/PortedWrapper.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

template <std::size_t N>
class FanoutBody {
  public:
    using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
    using any_vector = Korvane::IFanoutNodeBase::any_vector;

    FanoutBody(std::shared_ptr<Korvane::IFanoutNodeBase> node, NodeInfo& info, Ledger& ledger)
      : m_kvnode(std::move(node)), m_info(info), m_ledger(ledger)
    {
    }

    TupleType operator()(const msg_t& in)
    {
        any_vector anyvec;
        if (!timed_call(m_info, [&] { return m_kvnode->process(in.second, anyvec); })) {
            report("TbbFlow: fanout call fails\n");
        }
        const seqno_t seqno = m_seqno++;
        if (anyvec.size() < N) {
            report("TbbFlow: fanout node gave " + std::to_string(anyvec.size()) + " of " + std::to_string(N) +
                   " payloads, sent empty ones for the rest\n");
            anyvec.resize(N);
        }
        m_ledger.relay(0);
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
    NodeInfo& m_info;
    Ledger& m_ledger;
    seqno_t m_seqno{0};
};

class FanoutWrapper : public PortedWrapper {
  public:
    // Built in FanoutCat.cxx, once for each supported output count.
    FanoutWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    // function_node -> split_node -> one sequencer per output port.
    template <std::size_t N>
    void build_fanouter(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        using TupleType = typename FanoutBody<N>::TupleType;
        using fanning_node = tbb::flow::function_node<msg_t, TupleType, tbb::flow::queueing>;

        auto node = category_cast<Korvane::IFanoutNodeBase>(kvnode);
        if (!node) {
            return;
        }
        auto* fn = add_node<fanning_node>(graph, 1, FanoutBody<N>(std::move(node), m_info, m_ledger));
        auto* split = add_node<tbb::flow::split_node<TupleType>>(graph);
        tbb::flow::make_edge(*fn, *split);
        m_receiver_ports = {fn};
        m_sender_ports = add_sequencers(graph, KorvaneTbb::sender_ports(*split));
    }
};

}  // namespace KorvaneTbb

#endif
