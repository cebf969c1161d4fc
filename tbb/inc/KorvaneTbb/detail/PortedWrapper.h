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
#include "KorvaneTbb/detail/PortRow.h"

namespace KorvaneTbb::detail {

class PortedWrapper : public NodeWrapper {
  public:
    sender_port_vector sender_ports() override { return listed(m_sender_ports); }
    receiver_port_vector receiver_ports() override { return listed(m_receiver_ports); }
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

    // The ports once built; the ledger counts as many on each side.
    void set_receivers(const receiver_port_vector& ports)
    {
        m_ledger.set_inputs(ports.size());
        keep(m_receiver_ports, ports);
    }
    void set_senders(const sender_port_vector& ports)
    {
        m_ledger.set_outputs(ports.size());
        keep(m_sender_ports, ports);
    }

  private:
    template <class Port>
    static void keep(PortRow<Port*>& row, const std::vector<Port*>& ports)
    {
        row.resize(ports.size());
        for (std::size_t i = 0; i < ports.size(); ++i) {
            row[i] = ports[i];
        }
    }
    template <class Port>
    static std::vector<Port*> listed(const PortRow<Port*>& row)
    {
        std::vector<Port*> ports(row.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            ports[i] = row[i];
        }
        return ports;
    }

    // Empty until built: a wrapper that could not build refuses every edge.
    // A row, not a vector: most wrappers have one port on a side, which then
    // takes no allocation.
    PortRow<receiver_type*> m_receiver_ports{0};
    PortRow<sender_type*> m_sender_ports{0};
};

}  // namespace KorvaneTbb::detail

#endif
