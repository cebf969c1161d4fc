// Hydra wrapper: input and output ports that are not synchronised. An
// indexer_node merges the input ports into one stream of messages tagged
// with their port, and the serial form of the call skeleton (CallSkeleton.h)
// calls the host node once per message with that payload in its port's
// queue and drains the node's output queues onto the output ports itself,
// each numbered on its own, with no sequencer. The serial node takes the
// indexer's messages in the order they were put, so two messages of one
// input port keep their order.
#ifndef KORVANETBB_HYDRACAT_H
#define KORVANETBB_HYDRACAT_H

#include "KorvaneIface/IHydraNode.h"
// The internal headers check that they come through a public one.
#define KORVANETBB_PUBLIC_HEADERS
#include "KorvaneTbb/detail/CallSkeleton.h"
#include "KorvaneUtil/TupleHelpers.h"

#include <string>

namespace KorvaneTbb {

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

// The node sees empty queues, one per port, on every call. The body runs
// serially, so the shape keeps its queues and empties them instead of
// allocating new ones per message; what the node made is `made`, pointing
// at its output queues. The indexer's message carries its port as its tag.
template <std::size_t Nin, std::size_t N>
struct HydraShape : detail::ShapeDefaults {
    using input = indexer_msg_t<Nin>;
    using made = any_queue_vector*;
    static constexpr const char* false_line = "TbbFlow: hydra body return false ignored\n";
    static seqno_t seqno_of(const input& in) { return tbb::flow::cast_to<msg_t>(in).first; }

    bool call(const input& in, made& out)
    {
        fresh(iqv, Nin);
        fresh(oqv, N);
        iqv[in.tag()].push_back(detail::taken(tbb::flow::cast_to<msg_t>(in).second));
        out = &oqv;
        return node->process(iqv, oqv);
    }
    // What is about to go out on each port, charged before it goes, as a
    // successor may consume it at once. Queues beyond the node's ports are
    // not sent.
    void settle(detail::Ledger& ledger, const input& in, const made& out) const
    {
        std::size_t made[N] = {};
        for (std::size_t j = 0; j < N && j < out->size(); ++j) {
            made[j] = (*out)[j].size();
        }
        ledger.settle(in.tag(), made, N);
    }
    // The input is let go now; then queue j goes out on port j, port 0
    // first. Queues beyond those the node left are not read; what is left
    // in them goes now, not with the next message.
    template <class Put>
    void put(made& out, Put& put)
    {
        fresh(iqv, Nin);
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
    any_queue_vector iqv;
    any_queue_vector oqv;
};

class HydraWrapper : public detail::CallingWrapper {
  public:
    // Built in HydraCat.cxx, once for each supported input and output count.
    // Throws ValueError for a count outside 1 .. 3.
    HydraWrapper(tbb::flow::graph& graph, INode::pointer kvnode);

  private:
    // The indexer and the serial body, for Nin input and N output ports.
    template <std::size_t Nin, std::size_t N>
    void build_hydra(tbb::flow::graph& graph, std::shared_ptr<Korvane::IHydraNodeBase> node)
    {
        auto* indexer = add_node<hydra_indexer_node<Nin>>(graph);
        set_receivers(indexer_ports<Nin>(*indexer));
        using Shape = HydraShape<Nin, N>;
        tbb::flow::make_edge(*indexer, *add_serial<detail::SerialBody<Shape, N>>(
                                           graph, detail::Call<Shape>({{}, std::move(node), {}, {}}, m_core)));
    }
};

}  // namespace KorvaneTbb

#endif
