// Base of the wrappers whose port lists are settled once their flow-graph
// nodes are built: it keeps the two lists and hands out copies, and it puts
// a sequencer behind each output port of a multi-output stage whose calls
// overlap, since every output stream of the engine leaves in the order of
// its numbers.
#ifndef KORVANETBB_PORTEDWRAPPER_H
#define KORVANETBB_PORTEDWRAPPER_H
#if !defined(KORVANETBB_PUBLIC_HEADERS) && !defined(KORVANETBB_INTERNALS)
#error \
    "KorvaneTbb/detail/ is internal: include KorvaneTbb/NodeWrapper.h or a category header (KorvaneTbb/FunctionCat.h ...)"
#endif

#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb::detail {

class PortedWrapper : public NodeWrapper {
  public:
    sender_port_vector sender_ports() override { return m_sender_ports; }
    receiver_port_vector receiver_ports() override { return m_receiver_ports; }
    std::size_t sender_count() override { return m_sender_ports.size(); }
    std::size_t receiver_count() override { return m_receiver_ports.size(); }
    sender_type* sender_port(std::size_t port) override { return m_sender_ports[port]; }
    receiver_type* receiver_port(std::size_t port) override { return m_receiver_ports[port]; }

  protected:
    // One sequencer behind each of `ports`, in port order. Successors attach
    // to the sequencers, never to the ports themselves.
    sender_port_vector add_sequencers(tbb::flow::graph& graph, const sender_port_vector& ports)
    {
        sender_port_vector sequencers;
        for (sender_type* port : ports) {
            seq_node* seq = add_sequencer(graph);
            tbb::flow::make_edge(*port, *seq);
            sequencers.push_back(seq);
        }
        return sequencers;
    }

    // Empty until built: a wrapper that could not build refuses every edge.
    receiver_port_vector m_receiver_ports;
    sender_port_vector m_sender_ports;
};

}  // namespace KorvaneTbb::detail

#endif
