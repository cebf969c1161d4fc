// Hydra wrapper: input and output ports that are not synchronised. The input
// stage, an indexer_node and a serial tagging node, merges the input ports
// into one stream of messages tagged with their port. The output stage, the
// serial form of the call skeleton (CallSkeleton.h), calls the host node
// once per tagged message with that payload in its port's queue, and drains
// the node's output queues onto the output ports itself, each numbered on
// its own, with no sequencer.
//
// The tagged message does not depend on the port counts, so any input stage
// feeds any output stage and the two are built independently.
#ifndef KORVANETBB_HYDRACAT_H
#define KORVANETBB_HYDRACAT_H

#include "KorvaneIface/IHydraNode.h"
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

using tagged_msg_t = std::pair<std::size_t, msg_t>;
using any_queue_vector = Korvane::IHydraNodeBase::any_queue_vector;

template <class TupleType>
struct indexer_of;
template <class... Msgs>
struct indexer_of<std::tuple<Msgs...>> {
    using type = tbb::flow::indexer_node<Msgs...>;
};

template <std::size_t N>
using hydra_indexer_node = typename indexer_of<typename Korvane::type_repeater<N, msg_t>::type>::type;
template <std::size_t N>
using indexer_msg_t = typename hydra_indexer_node<N>::output_type;

// The indexer's input ports, port 0 first.
template <std::size_t N>
receiver_port_vector indexer_ports(hydra_indexer_node<N>& indexer)
{
    return std::apply([](auto&... port) { return receiver_port_vector{&port...}; }, indexer.input_ports());
}

// The tagging body puts its message out inside the call, as a multifunction
// body does, so one message has left before the next is taken: a
// function_node starts its next call before it passes on the last result,
// which could swap two messages of one input port on their way to the
// output stage. The output stage queues, so the put is never refused. The
// message moves on: only this call reads the indexer's.
template <std::size_t N>
struct HydraInputBody {
    using tagger_node = tbb::flow::multifunction_node<indexer_msg_t<N>, std::tuple<tagged_msg_t>, tbb::flow::queueing>;

    void operator()(const indexer_msg_t<N>& in, typename tagger_node::output_ports_type& out) const
    {
        std::get<0>(out).try_put(tagged_msg_t{in.tag(), taken(tbb::flow::cast_to<msg_t>(in))});
    }
};

// The node sees empty queues, one per port, on every call. The body runs
// serially, so the shape keeps its queues and empties them instead of
// allocating new ones per message; what the node made is `made`, pointing
// at its output queues.
template <std::size_t N>
struct HydraShape : ShapeDefaults {
    using input = tagged_msg_t;
    using made = any_queue_vector*;
    static constexpr const char* false_line = "TbbFlow: hydra body return false ignored\n";
    static seqno_t seqno_of(const tagged_msg_t& in) { return in.second.first; }

    bool call(const tagged_msg_t& in, made& out)
    {
        fresh(iqv, inputs);
        fresh(oqv, N);
        iqv[in.first].push_back(taken(in.second.second));
        out = &oqv;
        return node->process(iqv, oqv);
    }
    // What is about to go out on each port, charged before it goes, as a
    // successor may consume it at once. Queues beyond the node's ports are
    // not sent.
    void settle(Ledger& ledger, const tagged_msg_t& in, const made& out) const
    {
        std::size_t made[N] = {};
        for (std::size_t j = 0; j < N && j < out->size(); ++j) {
            made[j] = (*out)[j].size();
        }
        ledger.settle(in.first, made, N);
    }
    // The input is let go now; then queue j goes out on port j, port 0
    // first. Queues beyond those the node left are not read; what is left
    // in them goes now, not with the next message.
    template <class Put>
    void put(made& out, Put& put)
    {
        fresh(iqv, inputs);
        for (std::size_t j = 0; j < N && j < out->size(); ++j) {
            for (auto& payload : (*out)[j]) {
                put(j, std::move(payload));
            }
        }
        for (auto& queue : *out) {
            queue.clear();
        }
    }
    void refused(std::size_t port) const
    {
        report("TbbFlow: hydra node input return false when try put on " + std::to_string(port) + "\n");
    }

    static void fresh(any_queue_vector& queues, std::size_t count)
    {
        queues.resize(count);
        for (auto& queue : queues) {
            queue.clear();
        }
    }

    std::shared_ptr<Korvane::IHydraNodeBase> node;
    std::size_t inputs;
    any_queue_vector iqv;
    any_queue_vector oqv;
};

class HydraWrapper : public CallingWrapper {
  public:
    // Built in HydraCat.cxx, once for each supported input and output count.
    // Throws ValueError for a count outside 1 .. 3.
    HydraWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    template <std::size_t N>
    tbb::flow::sender<tagged_msg_t>* build_hydra_input(tbb::flow::graph& graph)
    {
        auto* indexer = add_node<hydra_indexer_node<N>>(graph);
        auto* tagger = add_node<typename HydraInputBody<N>::tagger_node>(graph, 1, HydraInputBody<N>());
        tbb::flow::make_edge(*indexer, *tagger);
        m_receiver_ports = indexer_ports<N>(*indexer);
        return &tbb::flow::output_port<0>(*tagger);
    }

    template <std::size_t N>
    tbb::flow::receiver<tagged_msg_t>* build_hydra_output(tbb::flow::graph& graph,
                                                          std::shared_ptr<Korvane::IHydraNodeBase> node,
                                                          std::size_t nin)
    {
        return add_serial<SerialBody<HydraShape<N>, N>>(graph,
                                                       Call<HydraShape<N>>({{}, std::move(node), nin, {}, {}}, m_core));
    }
};

}  // namespace KorvaneTbb

#endif
