// Sink wrapper: one serial, queueing function_node that hands each payload
// to the host node and emits nothing.
#ifndef KORVANETBB_SINKCAT_H
#define KORVANETBB_SINKCAT_H

#include "KorvaneIface/ISinkNode.h"
#include "KorvaneTbb/NodeWrapper.h"

namespace KorvaneTbb {

class SinkBody {
  public:
    SinkBody(std::shared_ptr<Korvane::ISinkNodeBase> node, NodeInfo& info, Ledger& ledger)
      : m_kvnode(std::move(node)), m_info(info), m_ledger(ledger)
    {
    }

    tbb::flow::continue_msg operator()(const msg_t& in)
    {
        if (!timed_call(m_info, in.first, [&] { return m_kvnode->consume(in.second); })) {
            report("TbbFlow: sink node return false ignored\n");
        }
        m_ledger.settle(0, nullptr, 0);
        return {};
    }

  private:
    std::shared_ptr<Korvane::ISinkNodeBase> m_kvnode;
    NodeInfo& m_info;
    Ledger& m_ledger;
};

class SinkNodeWrapper : public NodeWrapper {
  public:
    SinkNodeWrapper(tbb::flow::graph& graph, INode::pointer kvnode)
    {
        if (auto node = category_cast<Korvane::ISinkNodeBase>(kvnode)) {
            m_tbbnode = add_node<sink_node>(graph, 1, SinkBody(std::move(node), m_info, m_ledger));
        }
        m_info.set(std::move(kvnode));
    }

    receiver_port_vector receiver_ports() override
    {
        return m_tbbnode ? receiver_port_vector{m_tbbnode} : receiver_port_vector{};
    }

  private:
    sink_node* m_tbbnode{nullptr};
};

}  // namespace KorvaneTbb

#endif
