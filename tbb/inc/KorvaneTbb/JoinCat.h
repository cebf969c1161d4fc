// Join wrapper: a queueing join_node gathers one message from every input
// port (paired by arrival order on each port, not by number), and the serial
// form of the call skeleton (CallSkeleton.h) calls the host node with their
// payloads and puts out the numbered result itself, with no sequencer. The
// join hands on its tuples in the order it made them, so a node whose
// parallel_calls() allows several calls at once still has its results
// numbered in that order (ParallelCalls.h), and a sequencer puts them back
// in it.
//
// The fan-in wrapper is the same chain over more ports and another host
// interface, so the shape and the builder here are shared with it.
#ifndef KORVANETBB_JOINCAT_H
#define KORVANETBB_JOINCAT_H

#include "KorvaneIface/IJoinNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/ParallelCalls.h"
#include "KorvaneUtil/TupleHelpers.h"

namespace KorvaneTbb {

// One call per gathered tuple, one output per call with the call's number,
// even when the call fails; IBase is the host interface, Line its false line.
// The serial form (`Kept`) keeps the vector it hands the node between calls,
// emptied, instead of allocating one per call.
template <class IBase, class TupleType, class Line, bool Kept>
struct GatherShape : detail::OneOutput {
    using input = TupleType;
    using any_vector = typename IBase::any_vector;
    static constexpr const char* false_line = Line::text;
    // Ports pair by arrival, so their numbers may differ: a failure names
    // the message of port 0.
    static seqno_t seqno_of(const TupleType& tup) { return std::get<0>(tup).first; }

    bool call(const TupleType& tup, kvt_t& out)
    {
        any_vector fresh;
        any_vector& in = Kept ? kept : fresh;
        in.reserve(std::tuple_size_v<TupleType>);
        // The payloads move out of the tuple, which only this call reads.
        std::apply([&in](const auto&... msg) { (in.push_back(detail::taken(msg.second)), ...); }, tup);
        const bool ok = node->process(in, out);
        in.clear();
        return ok;
    }
    void settle(detail::Ledger& ledger, const TupleType&, const kvt_t&) const
    {
        ledger.settle(detail::Ledger::every_input, detail::Ledger::one_each, 1);
    }

    std::shared_ptr<IBase> node;
    any_vector kept;
};

class GatherWrapper : public detail::StagedWrapper {
  protected:
    // join_node -> serial body for N input ports; join_node -> calls ->
    // sequencer where calls may overlap.
    template <class IBase, class Line, std::size_t N>
    void build_gatherer(tbb::flow::graph& graph, const INode::pointer& kvnode)
    {
        using TupleType = typename Korvane::type_repeater<N, msg_t>::type;
        using Serial = GatherShape<IBase, TupleType, Line, true>;
        using Overlapping = GatherShape<IBase, TupleType, Line, false>;

        auto node = category_cast<IBase>(kvnode);
        if (!node) {
            return;
        }
        const std::size_t limit = detail::call_limit(*node);
        auto* join = add_node<tbb::flow::join_node<TupleType, tbb::flow::queueing>>(graph);
        set_receivers(KorvaneTbb::receiver_ports(*join));
        if (limit == 1) {
            detail::Call<Serial> call({{}, std::move(node), {}}, m_core);
            tbb::flow::make_edge(*join, *add_serial<detail::SerialBody<Serial, 1>>(graph, std::move(call)));
            return;
        }
        auto* calls = add_calls<TupleType>(graph, limit, detail::Call<Overlapping>({{}, std::move(node), {}}, m_core));
        seq_node* seq = add_sequencer(graph);
        tbb::flow::make_edge(*join, *calls);
        tbb::flow::make_edge(*calls, *seq);
        set_senders({seq});
    }
};

class JoinWrapper : public GatherWrapper {
  public:
    // Built in JoinCat.cxx, once for each supported input count.
    JoinWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    struct FalseLine {
        static constexpr const char* text = "TbbFlow: join node return false ignored\n";
    };
};

}  // namespace KorvaneTbb

#endif
